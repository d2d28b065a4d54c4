#include "quib/scene/objects/object_list.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "quib/scene/objects/mesh_object.h"

namespace {

ListMemberships& MembershipsOf(MeshObject* object) {
    return object->m_memberships;
}

} // namespace

int ListMemberships::Occurrences(const ObjectList* list) const {
    for (const Entry& entry : m_entries)
        if (entry.list == list) return entry.occurrences;
    return 0;
}

void ListMemberships::Joined(ObjectList* list) {
    for (Entry& entry : m_entries)
        if (entry.list == list) {
            ++entry.occurrences;
            return;
        }
    m_entries.push_back(Entry{list, 1});
}

void ListMemberships::Left(ObjectList* list) {
    for (Entry& entry : m_entries)
        if (entry.list == list) {
            if (--entry.occurrences > 0) return;
            entry = m_entries.back();
            m_entries.pop_back();
            return;
        }
}

void ListMemberships::Forget(const ObjectList* list) {
    for (Entry& entry : m_entries)
        if (entry.list == list) {
            entry = m_entries.back();
            m_entries.pop_back();
            return;
        }
}

ObjectList::ObjectList(int slots) : PtrArray(slots), m_storage(items) {}

ObjectList::~ObjectList() {
    for (int i = 0; i < count; ++i)
        if (items[i]) MembershipsOf(items[i]).Forget(this);
    // PtrArray frees the allocation from its start.
    items = m_storage;
}

int ObjectList::FirstIndexOf(const MeshObject* object) const {
    // From both ends at once, so that an object near either end is found at once. One found from the back
    // is listed, hence alive: its record says whether an earlier occurrence is left to find.
    int front = 0, back = count - 1;
    for (; front <= back; ++front, --back) {
        if (items[front] == object) return front;
        if (items[back] == object) {
            if (object && MembershipsOf(items[back]).Occurrences(this) == 1) return back;
            for (++front; items[front] != object; ++front) {
            }
            return front;
        }
    }
    return -1;
}

void ObjectList::RemoveAt(int i) {
    assert(i >= 0 && i < count);
    const size_t slot = sizeof(MeshObject*);
    if (i < count - 1 - i) {
        // Fewer before it: they move up one place and the list starts one slot later.
        std::memmove(items + 1, items, size_t(i) * slot);
        items[0] = nullptr;
        ++items;
        ++m_offset;
        --capacity;
    } else {
        std::memmove(items + i, items + i + 1, size_t(count - 1 - i) * slot);
        items[count - 1] = nullptr;
    }
    --count;
    if (i <= cursor) --cursor;
    if (count == 0) {
        items = m_storage;
        capacity += m_offset;
        m_offset = 0;
    }
}

bool ObjectList::MakeRoom() {
    const size_t slot = sizeof(MeshObject*);
    // The slots freed at the start are reused when they are many; else the storage doubles. Either
    // way the copy buys room for as many additions as it moved items, so adding stays constant time.
    if (m_offset > 0 && m_offset * 2 >= count) {
        std::memmove(m_storage, items, size_t(count) * slot);
        std::fill(m_storage + count, m_storage + count + m_offset, nullptr);
        items = m_storage;
        capacity += m_offset;
        m_offset = 0;
        return true;
    }
    const int total = capacity + m_offset;
    if (total > INT_MAX / 2) return false;
    const int grown = total > 0 ? total * 2 : 1;
    auto* storage = static_cast<MeshObject**>(std::calloc(size_t(grown), slot));
    if (!storage) return false;
    if (count > 0) std::memcpy(storage, items, size_t(count) * slot);
    std::free(m_storage);
    m_storage = items = storage;
    capacity = grown;
    m_offset = 0;
    return true;
}

MeshObject* ObjectList::Add(MeshObject* object) {
    if (count == capacity && !MakeRoom()) return nullptr;
    items[count++] = object;
    if (object) MembershipsOf(object).Joined(this);
    return object;
}

void ObjectList::Remove(MeshObject* object) {
    const int i = FirstIndexOf(object);
    if (i < 0) return;
    RemoveAt(i);
    if (object) MembershipsOf(object).Left(this);
}

void ObjectList::Replace(int i, MeshObject* object) {
    assert(i >= 0 && i < count);
    if (items[i]) MembershipsOf(items[i]).Left(this);
    items[i] = object;
    if (object) MembershipsOf(object).Joined(this);
}

void ObjectList::Clear() {
    for (int i = 0; i < count; ++i)
        if (items[i]) MembershipsOf(items[i]).Left(this);
    std::fill(items, items + count, nullptr);
    count = 0;
    items = m_storage;
    capacity += m_offset;
    m_offset = 0;
}

void ObjectList::LetGoEvery(MeshObject* object) {
    ListMemberships& memberships = MembershipsOf(object);
    for (int left = memberships.Occurrences(this); left > 0;) {
        LetGo(object);
        // A kind that let nothing go still loses the occurrence: the object is going.
        if (memberships.Occurrences(this) >= left) Remove(object);
        left = memberships.Occurrences(this);
    }
}

void ObjectList::FollowEverywhere(MeshObject* object) {
    if (object) MembershipsOf(object).ForEachList([object](ObjectList& list) { list.Follow(object); });
}

void ObjectList::RemoveEverywhere(MeshObject* object) {
    if (!object) return;
    ListMemberships& memberships = MembershipsOf(object);
    while (!memberships.Empty())
        memberships.m_entries.back().list->LetGoEvery(object);
}
