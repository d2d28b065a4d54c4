// Visual lists: the objects attached to another object: a host's visuals and detail visuals, and the
// objects of a level of detail. The lists never own their objects. An object that goes away leaves every
// list that holds it (object_list.h), its hosts letting go of it as DeleteVisual does, and an object
// that shows other geometry has every host's wrappers follow it: no host draws what a visual has let go
// of. An instance shares its master's detail visuals and wrappers, so the master's lists speak for both.
#pragma once

#include "quib/scene/objects/object_list.h"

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
