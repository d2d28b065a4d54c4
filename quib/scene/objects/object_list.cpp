#include "quib/scene/objects/object_list.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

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

constexpr size_t kSlot = sizeof(void*);

} // namespace

ListMemberships* ListMemberships::Make() {
    return Pool().Take();
}

void ListMemberships::GiveBack(ListMemberships* record) {
    if (record) Pool().GiveBack(record);
}

ListMemberships::~ListMemberships() {
    for (ObjectList* held : m_holds)
        if (held) held->DropHolder(this);
}

ListMemberships::Entry* ListMemberships::Find(const ObjectList* list) const {
    if (m_first.list == list) return list ? const_cast<Entry*>(&m_first) : nullptr;
    // The newest first: an object leaving every list leaves them newest first.
    if (!m_more.empty() && m_more.back().list == list) return const_cast<Entry*>(&m_more.back());
    if (!m_index.empty()) {
        const uint32_t cell = m_index[Cell(list)];
        return cell ? const_cast<Entry*>(&m_more[cell - 1]) : nullptr;
    }
    for (const Entry& entry : m_more)
        if (entry.list == list) return const_cast<Entry*>(&entry);
    return nullptr;
}

size_t ListMemberships::Home(const ObjectList* list) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(list)) * 0x9E3779B97F4A7C15ull) >> 32) &
           (m_index.size() - 1);
}

size_t ListMemberships::Cell(const ObjectList* list) const {
    const size_t mask = m_index.size() - 1;
    size_t cell = Home(list);
    while (m_index[cell] && m_more[m_index[cell] - 1].list != list)
        cell = (cell + 1) & mask;
    return cell;
}

void ListMemberships::Reindex() {
    size_t cells = 1;
    while (cells < m_more.size() * 4)
        cells *= 2;
    m_index.assign(cells, 0);
    for (size_t slot = 0; slot < m_more.size(); ++slot)
        m_index[Cell(m_more[slot].list)] = uint32_t(slot + 1);
}

void ListMemberships::Unindex(const ObjectList* list) {
    // Later cells of the same run move back into the gap unless their home lies after it.
    const size_t mask = m_index.size() - 1;
    size_t gap = Cell(list);
    m_index[gap] = 0;
    for (size_t next = (gap + 1) & mask; m_index[next]; next = (next + 1) & mask) {
        const size_t home = Home(m_more[m_index[next] - 1].list);
        const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (stays) continue;
        m_index[gap] = m_index[next];
        m_index[next] = 0;
        gap = next;
    }
}

int ListMemberships::Occurrences(const ObjectList* list) const {
    const Entry* entry = Find(list);
    return entry ? entry->occurrences : 0;
}

void ListMemberships::Erase(Entry* entry) {
    if (m_more.empty()) {
        *entry = Entry{};
        return;
    }
    // The last entry fills the place: into m_first it leaves the table, elsewhere its cell follows it.
    const bool indexed = !m_index.empty();
    Entry& last = m_more.back();
    if (entry == &m_first) {
        if (indexed) Unindex(last.list);
    } else if (indexed) {
        Unindex(entry->list);
        if (entry != &last) m_index[Cell(last.list)] = uint32_t(entry - m_more.data() + 1);
    }
    *entry = last;
    m_more.pop_back();
    if (m_more.empty()) std::vector<uint32_t>().swap(m_index);
}

void ListMemberships::Joined(ObjectList* list) {
    if (Entry* entry = Find(list)) {
        ++entry->occurrences;
        return;
    }
    if (!m_first.list) {
        m_first = Entry{list, 1};
        return;
    }
    m_more.push_back(Entry{list, 1});
    if (m_more.size() * 2 > m_index.size() && m_more.size() > kScanned)
        Reindex();
    else if (!m_index.empty())
        m_index[Cell(list)] = uint32_t(m_more.size());
}

void ListMemberships::Left(const ObjectList* list) {
    Entry* entry = Find(list);
    if (entry && --entry->occurrences == 0) Erase(entry);
}

void ListMemberships::Forget(const ObjectList* list) {
    if (Entry* entry = Find(list)) Erase(entry);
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
    for (size_t slot = 0; slot < HolderCount(); ++slot)
        HolderAt(slot)->m_holds[int(m_nesting)] = nullptr;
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
    ListMemberships* record = object ? MembershipsOf(object) : nullptr;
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
    RecordAt(i) = object ? MembershipsOf(object) : nullptr;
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
    const ListMemberships& record = *MembershipsOf(object);
    for (int left = record.Occurrences(this); left > 0;) {
        LetGo(object);
        // A kind that let nothing go still loses the occurrence: the object is going.
        if (record.Occurrences(this) >= left) Remove(object);
        left = record.Occurrences(this);
    }
}

void ObjectList::FollowEverywhere(MeshObject* object) {
    if (object) MembershipsOf(object)->ForEachList([object](ObjectList& list) { list.Follow(object); });
}

void ObjectList::RemoveEverywhere(MeshObject* object) {
    if (!object) return;
    const ListMemberships& record = *MembershipsOf(object);
    while (ObjectList* list = record.Newest())
        list->LetGoEvery(object);
}

void ObjectList::HeldBy(ListMemberships* holder, Nesting nesting) {
    ObjectList*& held = holder->m_holds[int(nesting)];
    if (held == this) return;
    if (held) held->DropHolder(holder);
    m_nesting = nesting;
    const size_t slot = HolderCount();
    holder->m_holderSlot[int(nesting)] = slot;
    if (slot == 0)
        m_holder = holder;
    else
        m_moreHolders.push_back(holder);
    held = this;
}

void ObjectList::DropHolder(ListMemberships* holder) {
    const int kind = int(m_nesting);
    const size_t slot = holder->m_holderSlot[kind];
    const size_t last = HolderCount() - 1;
    assert(slot <= last && HolderAt(slot) == holder);
    HolderSlot(slot) = HolderAt(last);
    HolderAt(slot)->m_holderSlot[kind] = slot;
    if (last == 0)
        m_holder = nullptr;
    else
        m_moreHolders.pop_back();
    holder->m_holds[kind] = nullptr;
}

// One loop search: down from the joining object through the lists each object holds, up from the list
// through the lists that hold its holders. Each side marks the lists it reached with the search's own
// number (no clearing afterwards) and works from a stack kept between searches, so that a search that
// ends at once allocates nothing.
class ObjectList::LoopSearch {
  public:
    LoopSearch(const ListMemberships* holder, const ObjectList* list, const ListMemberships* joining,
               Nesting nesting)
        : m_holder(holder), m_list(list), m_joining(joining), m_kind(int(nesting)), m_nesting(nesting),
          m_mark(++s_searches) {
        s_down.clear();
        s_up.clear();
    }

    bool Run() {
        if (m_joining == m_holder) return true;
        if (!Descend(m_joining)) return true;
        if (s_down.empty()) return false; // a leaf: nothing below it
        // The side above starts at the list, or at the holder while it has none.
        if (m_list)
            Reach(const_cast<ObjectList*>(m_list));
        else
            Ascend(m_holder);
        // Step by step on both sides; the first side to run out decides that there is no loop.
        while (!s_down.empty() && !s_up.empty()) {
            if (!StepDown() || !StepUp()) return true;
        }
        return false;
    }

  private:
    struct Position {
        const ObjectList* list;
        int next;
    };

    // Goes down into the list record holds; false when that closes the loop.
    bool Descend(const ListMemberships* record) {
        if (record == m_holder) return false;
        ObjectList* held = record->m_holds[m_kind];
        if (!held) return true;
        if (held == m_list) return false;
        if (held->m_downMark == m_mark) return true;
        held->m_downMark = m_mark;
        s_down.push_back(Position{held, 0});
        return true;
    }
    // One object further down; false on a loop.
    bool StepDown() {
        Position& at = s_down.back();
        if (at.next == at.list->count) {
            s_down.pop_back();
            return true;
        }
        const ListMemberships* record = at.list->RecordAt(at.next++);
        return !record || Descend(record);
    }

    // The lists of this nesting that hold record's object; false when record is the joining object's.
    bool Ascend(const ListMemberships* record) {
        if (record == m_joining) return false;
        record->ForEachList([this](ObjectList& above) {
            if (above.Nests(m_nesting) && above.m_upMark != m_mark) Reach(&above);
        });
        return true;
    }
    void Reach(ObjectList* list) {
        list->m_upMark = m_mark;
        s_up.push_back(list);
    }
    // The holders of one list further up; false on a loop.
    bool StepUp() {
        const ObjectList* list = s_up.back();
        s_up.pop_back();
        for (size_t slot = 0; slot < list->HolderCount(); ++slot)
            if (!Ascend(list->HolderAt(slot))) return false;
        return true;
    }

    const ListMemberships* m_holder;
    const ObjectList* m_list;
    const ListMemberships* m_joining;
    int m_kind;
    Nesting m_nesting;
    uint64_t m_mark;
    static uint64_t s_searches;
    static std::vector<Position> s_down;
    static std::vector<ObjectList*> s_up;
};

uint64_t ObjectList::LoopSearch::s_searches = 0;
std::vector<ObjectList::LoopSearch::Position> ObjectList::LoopSearch::s_down;
std::vector<ObjectList*> ObjectList::LoopSearch::s_up;

bool ObjectList::WouldLoop(const ListMemberships* holder, const ObjectList* list,
                           const ListMemberships* joining, Nesting nesting) {
    return LoopSearch(holder, list, joining, nesting).Run();
}
