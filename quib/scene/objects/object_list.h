// Object lists: the lists that hold mesh objects without owning them (display lists, visual lists,
// children lists). Each object knows the lists that hold it and how often, so that an object that goes
// away leaves exactly those lists, each occurrence, at the cost of what it belongs to: no walk over
// every list there is. A kind says itself what letting go of an object means (a host lets go of a
// visual as DeleteVisual does) and what its holder does when an object shows other geometry.
//
// The order of a list is kept, as PtrArray keeps it, but a removal moves the shorter side of the list:
// removing at either end costs nothing, whatever the length. Every change goes through the list, so
// the objects' records stay right; the rest of PtrArray is not reachable through a list.
//
// Children lists and visual lists nest: the objects whose list it is draw (or hang) what it holds. The
// lists know those objects by their records (HeldBy), so that whether a new entry would close a loop is
// found from either side (WouldLoop) without the lists reading the objects.
#pragma once

#include <cstdint>
#include <vector>

#include "quib/ptrarray.h"

class MeshObject;
class ObjectList;
class ListMemberships;

// The record of object (never NULL for an object): the objects' own module defines it, so that the
// lists reach an object's record without reading the object.
ListMemberships* MembershipsOf(const MeshObject* object);

// The two kinds of list that nest, each a graph of its own: an object's children list and its visuals.
enum class Nesting : unsigned char { kChildren, kVisuals };
constexpr int kNestingKinds = 2;

// The lists that hold one object, each with how often it holds it, and the nesting lists the object
// holds. Records live apart from their objects, side by side in the order the objects were made, and
// each list keeps the record of every object it holds beside it: a removal reads the list and the
// record, never the object itself, so taking many objects out of a long list stays fast when the
// objects no longer sit in the cache.
class ListMemberships {
  public:
    // A record for a new object (no list holds it), and giving one back when its object is gone.
    static ListMemberships* Make();
    static void GiveBack(ListMemberships* record);
    ListMemberships() = default;
    ListMemberships(const ListMemberships&) = delete;
    ListMemberships& operator=(const ListMemberships&) = delete;
    ~ListMemberships();

    // How often list holds the object (0 when it does not); constant time however many lists hold it.
    int Occurrences(const ObjectList* list) const;
    bool Empty() const { return !m_first.list; }
    // Calls visit(list) with each list that holds the object; visit changes no list.
    template <class Visit> void ForEachList(Visit visit) const {
        if (m_first.list) visit(*m_first.list);
        for (const Entry& entry : m_more)
            visit(*entry.list);
    }

  private:
    friend class ObjectList;
    struct Entry {
        ObjectList* list = nullptr;
        int occurrences = 0;
    };
    // Lists beyond this many are found through an index rather than a scan.
    static constexpr size_t kScanned = 8;
    Entry* Find(const ObjectList* list) const;
    void Erase(Entry* entry);
    void Joined(ObjectList* list);
    void Left(const ObjectList* list);
    void Forget(const ObjectList* list);
    // The list joined last of those that hold the object (NULL when none does).
    ObjectList* Newest() const { return m_more.empty() ? m_first.list : m_more.back().list; }
    Entry m_first; // most objects belong to one list; empty only when m_more is empty too
    std::vector<Entry> m_more;
    // Past kScanned lists, an open-addressing table over m_more (linear probing, at least twice as many
    // cells as entries): each cell holds a slot of m_more plus one, or 0 when empty. Flat, with nothing
    // allocated per list, so that finding or dropping a list touches two arrays and frees nothing.
    std::vector<uint32_t> m_index;
    size_t Home(const ObjectList* list) const;
    // The cell holding list, or the empty cell where it would go.
    size_t Cell(const ObjectList* list) const;
    // Makes the table anew for the entries of m_more.
    void Reindex();
    // Takes list, which the table holds, out of it.
    void Unindex(const ObjectList* list);
    // The nesting list of each kind the object holds (registered by HeldBy), and its slot among the
    // list's holders.
    ObjectList* m_holds[kNestingKinds] = {};
    size_t m_holderSlot[kNestingKinds] = {};
};

class ObjectList : private PtrArray<MeshObject> {
  public:
    // An empty list with room for slots objects.
    explicit ObjectList(int slots);
    // Every object held forgets the list, and every holder; the objects stay.
    virtual ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // Reading, as PtrArray reads; the cursor is the owners' to iterate with.
    using PtrArray::cursor;
    using PtrArray::Find;
    using PtrArray::GetAt;
    using PtrArray::GetCount;
    using PtrArray::Lookup;
    // The slot of the first occurrence of object, or -1.
    int FirstIndexOf(const MeshObject* object) const;

    // Appends object (NULL may be listed). object, or NULL when memory ran out and nothing was added.
    MeshObject* Add(MeshObject* object);
    // Removes the first occurrence of object (nothing when absent), later entries moving down one place
    // and the cursor back by one when it stood at or after it. object may be a freed object's address:
    // it is only compared until it is found.
    void Remove(MeshObject* object);
    // Slot i (0 .. count - 1, asserted) holds object from now on.
    void Replace(int i, MeshObject* object);
    // Empties the list; the objects stay. The cursor is left as it was.
    void Clear();

    // The object of holder holds this list as its nesting list of that kind (a list nests one way),
    // in place of any list of that kind it held before. An object made to share a list registers when
    // it joins a list of the same kind or makes this one, which is all a loop search needs.
    void HeldBy(ListMemberships* holder, Nesting nesting);
    // Whether the object of joining, joining list (whose holders include holder; list NULL while
    // holder has none of that kind yet), would close a loop: holder or a holder of list can be reached
    // from joining through lists of that nesting. joining must have registered the list it holds.
    // Searches from both sides in step, each list once, so that the side that ends first decides.
    static bool WouldLoop(const ListMemberships* holder, const ObjectList* list,
                          const ListMemberships* joining, Nesting nesting);

    // The holder of every list that holds object draws the geometry object shows now.
    static void FollowEverywhere(MeshObject* object);
    // Takes every occurrence of object out of every list that holds it, each list letting go its own
    // way (cursors kept in step). MeshObject's destructor calls it.
    static void RemoveEverywhere(MeshObject* object);

  protected:
    // Lets go of one occurrence of object, which the list holds: at least that occurrence leaves the
    // list. The plain removal by default.
    virtual void LetGo(MeshObject* object) { Remove(object); }
    // What the list's holder does when object, which the list holds, shows other geometry: nothing by
    // default.
    virtual void Follow(MeshObject*) {}

  private:
    friend class ListMemberships; // a record given back leaves the holders
    class LoopSearch;
    // The record of the object in slot i.
    ListMemberships*& RecordAt(int i) const { return m_records[m_offset + i]; }
    // Removes slot i, moving the shorter side; the object's record is the caller's to update.
    void RemoveAt(int i);
    // Room for one more item: the slots freed at the start are reused, or the storage doubles. false
    // when memory ran out.
    bool MakeRoom();
    // Moves the items and records back to the start of the storage.
    void MoveToStart();
    // Lets go of every occurrence of object.
    void LetGoEvery(MeshObject* object);
    // Takes holder out of the holders (it holds the list as m_nesting).
    void DropHolder(ListMemberships* holder);
    bool Nests(Nesting nesting) const { return m_holder && m_nesting == nesting; }
    // The holders, slot 0 kept in place (most lists have one holder, and no allocation for it).
    size_t HolderCount() const { return m_holder ? 1 + m_moreHolders.size() : 0; }
    ListMemberships* HolderAt(size_t slot) const { return slot == 0 ? m_holder : m_moreHolders[slot - 1]; }
    ListMemberships*& HolderSlot(size_t slot) { return slot == 0 ? m_holder : m_moreHolders[slot - 1]; }

    MeshObject** m_storage;      // the items' allocation; items begins m_offset slots into it
    ListMemberships** m_records; // beside the storage: the record of each slot's object (NULL for NULL)
    int m_offset = 0;
    // The records of the objects whose nesting list this is (NULL first: none).
    ListMemberships* m_holder = nullptr;
    std::vector<ListMemberships*> m_moreHolders;
    Nesting m_nesting = Nesting::kChildren;
    // The last loop search that reached the list from either side.
    uint64_t m_downMark = 0;
    uint64_t m_upMark = 0;
};
