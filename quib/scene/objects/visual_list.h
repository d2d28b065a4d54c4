// Visual lists: the objects attached to another object: a host's visuals and detail visuals, and the
// objects of a level of detail. The lists never own their objects. An object that goes away leaves every
// list that holds it (object_list.h), its hosts letting go of it as DeleteVisual does, and an object
// that shows other geometry has every host's wrappers follow it: no host draws what a visual has let go
// of. An instance shares its master's detail visuals and wrappers, so the master's lists speak for both.
#pragma once

#include <cassert>

#include "quib/scene/objects/object_list.h"

class DPMesh;
class IDirect3DRMFrame2;

class VisualList : public ObjectList {
  public:
    // What the list is to its host, which decides how the host lets go of a listed object.
    enum class Role {
        kVisuals,       // the host's visuals: DeleteVisual on the host
        kDetailVisuals, // the host's detail visuals: the entry goes and its frame leaves the detail frame
        kLevelObjects,  // a level's objects: the entry goes (the level's object holds them as visuals)
    };

    // An empty list of host (NULL for level objects).
    VisualList(MeshObject* host, Role role);
    // The objects stay.
    ~VisualList() override;

  protected:
    // The host lets go of one occurrence of object.
    void LetGo(MeshObject* object) override;
    // A host's wrappers of object take the geometry and skin it shows now.
    void Follow(MeshObject* object) override;

  private:
    MeshObject* m_host;
    Role m_role;
    // A detail list's objects hang on this frame, the host's detail frame when the list was made: the list
    // is shared with the host's instances and may outlive the host.
    IDirect3DRMFrame2* m_detailFrame;
};

// The wrappers that draw a master's visuals on the immediate-mode path: wrapper i stands beside visual i
// of the host's visual list. Wrappers leave by their slot, the shorter side moving, so that a host's
// visuals leaving from either end cost the same whatever their number. The master owns the wrappers
// (DeleteAll); its instances draw through them.
class VisualWrappers {
  public:
    VisualWrappers() = default;
    // Frees the slots; the wrappers are DeleteAll's.
    ~VisualWrappers();
    VisualWrappers(const VisualWrappers&) = delete;
    VisualWrappers& operator=(const VisualWrappers&) = delete;

    int GetCount() const { return m_end - m_front; }
    // Wrapper i (0 .. count - 1, asserted).
    DPMesh* GetAt(int i) const {
        assert(i >= 0 && i < GetCount());
        return m_slots[m_front + i];
    }
    // Appends wrapper; false when memory ran out and nothing was added.
    bool Add(DPMesh* wrapper);
    // Takes wrapper i (in range, asserted) out of the list; the caller frees it.
    void RemoveAt(int i);
    // Deletes every wrapper and empties the list.
    void DeleteAll();

  private:
    // As small as the pointer list it stands in for: the slots, the wrappers in m_front .. m_end - 1.
    DPMesh** m_slots = nullptr;
    int m_front = 0;
    int m_end = 0;
    int m_capacity = 0;
};
