#include "quib/scene/objects/object_list.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "quib/scene/objects/mesh_object.h"

namespace {

// The records, made in blocks in the order they are asked for. Given-back records are used again
// first, lowest address first once many came back, so that objects made one after another get records
// side by side however the earlier ones were freed. The pool is never freed: objects the programs never
// free may outlive every static at exit.
class RecordPool {
  public:
    ListMemberships* Take() {
        if (!m_free.empty()) {
            // Sorted again only after as many returns as a quarter of the free records: a constant
            // share of the sort per record.
            if (m_returned * 4 >= m_free.size()) {
                std::sort(m_free.begin(), m_free.end(), std::greater<>());
                m_returned = 0;
            }
            ListMemberships* record = m_free.back();
            m_free.pop_back();
            return new (record) ListMemberships;
        }
        if (m_used == kBlockSize) {
            m_blocks.push_back(
                static_cast<ListMemberships*>(::operator new(sizeof(ListMemberships) * kBlockSize)));
            m_used = 0;
        }
        return new (m_blocks.back() + m_used++) ListMemberships;
    }
    void GiveBack(ListMemberships* record) {
        record->~ListMemberships();
        m_free.push_back(record);
        ++m_returned;
    }

  private:
    static constexpr int kBlockSize = 1024;
    std::vector<ListMemberships*> m_blocks;
    std::vector<ListMemberships*> m_free;
    size_t m_returned = 0; // records given back since the free ones were last sorted
    int m_used = kBlockSize;
};

RecordPool& Pool() {
    static RecordPool* pool = new RecordPool;
    return *pool;
}

ListMemberships& RecordOf(MeshObject* object) {
    return *object->m_memberships;
}

constexpr size_t kSlot = sizeof(void*);

} // namespace

ListMemberships* ListMemberships::Make() {
    return Pool().Take();
}

void ListMemberships::GiveBack(ListMemberships* record) {
    if (record) Pool().GiveBack(record);
}

const ListMemberships::Entry* ListMemberships::Find(const ObjectList* list) const {
    if (m_first.list == list) return list ? &m_first : nullptr;
    for (const Entry& entry : m_more)
        if (entry.list == list) return &entry;
    return nullptr;
}

int ListMemberships::Occurrences(const ObjectList* list) const {
    const Entry* entry = Find(list);
    return entry ? entry->occurrences : 0;
}

void ListMemberships::Erase(const Entry* entry) {
    Entry& erased = const_cast<Entry&>(*entry);
    if (m_more.empty()) {
        erased = Entry{};
        return;
    }
    erased = m_more.back();
    m_more.pop_back();
}

void ListMemberships::Joined(ObjectList* list) {
    if (const Entry* entry = Find(list))
        ++const_cast<Entry*>(entry)->occurrences;
    else if (!m_first.list)
        m_first = Entry{list, 1};
    else
        m_more.push_back(Entry{list, 1});
}

void ListMemberships::Left(const ObjectList* list) {
    const Entry* entry = Find(list);
    if (entry && --const_cast<Entry*>(entry)->occurrences == 0) Erase(entry);
}

void ListMemberships::Forget(const ObjectList* list) {
    if (const Entry* entry = Find(list)) Erase(entry);
}

ObjectList::ObjectList(int slots)
    : PtrArray(slots), m_storage(items),
      m_records(static_cast<ListMemberships**>(std::calloc(size_t(std::max(capacity, 1)), kSlot))) {
    // Without room for the records the list starts with no room at all; the first Add asks again.
    if (!m_records) {
        Init(0);
        m_storage = items;
    }
}

ObjectList::~ObjectList() {
    for (int i = 0; i < count; ++i)
        if (RecordAt(i)) RecordAt(i)->Forget(this);
    std::free(m_records);
    // PtrArray frees the items' allocation from its start.
    items = m_storage;
}

int ObjectList::FirstIndexOf(const MeshObject* object) const {
    // From both ends at once, so that an object near either end is found at once. One found from the back
    // may have an earlier occurrence only when its record says it is listed more than once.
    int front = 0, back = count - 1;
    for (; front <= back; ++front, --back) {
        if (items[front] == object) return front;
        if (items[back] == object) {
            if (object && RecordAt(back)->Occurrences(this) == 1) return back;
            for (++front; items[front] != object; ++front) {
            }
            return front;
        }
    }
    return -1;
}

void ObjectList::RemoveAt(int i) {
    assert(i >= 0 && i < count);
    ListMemberships** records = &RecordAt(0);
    if (i < count - 1 - i) {
        // Fewer before it: they move up one place and the list starts one slot later.
        std::memmove(items + 1, items, size_t(i) * kSlot);
        std::memmove(records + 1, records, size_t(i) * kSlot);
        items[0] = nullptr;
        records[0] = nullptr;
        ++items;
        ++m_offset;
        --capacity;
    } else {
        std::memmove(items + i, items + i + 1, size_t(count - 1 - i) * kSlot);
        std::memmove(records + i, records + i + 1, size_t(count - 1 - i) * kSlot);
        items[count - 1] = nullptr;
        records[count - 1] = nullptr;
    }
    --count;
    if (i <= cursor) --cursor;
    if (count == 0) MoveToStart();
}

void ObjectList::MoveToStart() {
    if (m_offset == 0) return;
    std::memmove(m_storage, items, size_t(count) * kSlot);
    std::memmove(m_records, &RecordAt(0), size_t(count) * kSlot);
    std::fill(m_storage + count, m_storage + count + m_offset, nullptr);
    std::fill(m_records + count, m_records + count + m_offset, nullptr);
    items = m_storage;
    capacity += m_offset;
    m_offset = 0;
}

bool ObjectList::MakeRoom() {
    // The slots freed at the start are reused when they are many; else the storage doubles. Either
    // way the copy buys room for as many additions as it moved items, so adding stays constant time.
    if (m_offset > 0 && m_offset * 2 >= count) {
        MoveToStart();
        return true;
    }
    const int total = capacity + m_offset;
    if (total > INT_MAX / 2) return false;
    const int grown = total > 0 ? total * 2 : 1;
    auto* storage = static_cast<MeshObject**>(std::calloc(size_t(grown), kSlot));
    auto* records = static_cast<ListMemberships**>(std::calloc(size_t(grown), kSlot));
    if (!storage || !records) {
        std::free(storage);
        std::free(records);
        return false;
    }
    if (count > 0) {
        std::memcpy(storage, items, size_t(count) * kSlot);
        std::memcpy(records, &RecordAt(0), size_t(count) * kSlot);
    }
    std::free(m_storage);
    std::free(m_records);
    m_storage = items = storage;
    m_records = records;
    capacity = grown;
    m_offset = 0;
    return true;
}

MeshObject* ObjectList::Add(MeshObject* object) {
    if (count == capacity && !MakeRoom()) return nullptr;
    ListMemberships* record = object ? object->m_memberships : nullptr;
    items[count] = object;
    RecordAt(count) = record;
    ++count;
    if (record) record->Joined(this);
    return object;
}

void ObjectList::Remove(MeshObject* object) {
    const int i = FirstIndexOf(object);
    if (i < 0) return;
    ListMemberships* record = RecordAt(i);
    RemoveAt(i);
    if (record) record->Left(this);
}

void ObjectList::Replace(int i, MeshObject* object) {
    assert(i >= 0 && i < count);
    if (RecordAt(i)) RecordAt(i)->Left(this);
    items[i] = object;
    RecordAt(i) = object ? object->m_memberships : nullptr;
    if (RecordAt(i)) RecordAt(i)->Joined(this);
}

void ObjectList::Clear() {
    for (int i = 0; i < count; ++i)
        if (RecordAt(i)) {
            RecordAt(i)->Left(this);
            RecordAt(i) = nullptr;
        }
    std::fill(items, items + count, nullptr);
    count = 0;
    MoveToStart();
}

void ObjectList::LetGoEvery(MeshObject* object) {
    ListMemberships& record = RecordOf(object);
    for (int left = record.Occurrences(this); left > 0;) {
        LetGo(object);
        // A kind that let nothing go still loses the occurrence: the object is going.
        if (record.Occurrences(this) >= left) Remove(object);
        left = record.Occurrences(this);
    }
}

void ObjectList::FollowEverywhere(MeshObject* object) {
    if (object) RecordOf(object).ForEachList([object](ObjectList& list) { list.Follow(object); });
}

void ObjectList::RemoveEverywhere(MeshObject* object) {
    if (!object) return;
    ListMemberships& record = RecordOf(object);
    while (ObjectList* list = record.Newest())
        list->LetGoEvery(object);
}
