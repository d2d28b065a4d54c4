// Visual lists: the objects attached to another object: a host's visuals and detail visuals, and the
// objects of a level of detail. The lists never own their objects. Every visual list knows the others
// while it exists, as display lists do, so that an object that goes away leaves all of them (its hosts
// let go of it as DeleteVisual does), and an object that shows other geometry has every host's wrapper
// follow it: no host draws what a visual has let go of.
//
// A list appears once in the chain however many objects share it: an instance shares its master's
// detail visuals and the master's wrappers, so the master's lists alone speak for both.
#pragma once

#include "quib/scene/objects/chained_list.h"

class VisualList : public ChainedList<VisualList> {
  public:
    // What the list is to its host, which decides how the host lets go of a listed object.
    enum class Role {
        kVisuals,       // the host's visuals: DeleteVisual on the host
        kDetailVisuals, // the host's detail visuals: the entry goes and its frame leaves the detail frame
        kLevelObjects,  // a level's objects: the entry goes (the level's object holds them as visuals)
    };

    // An empty list of host (NULL for level objects), known to the others until it is destroyed.
    VisualList(MeshObject* host, Role role);
    // Leaves the others.
    ~VisualList();

    // Takes object out of every visual list that exists, each occurrence, the hosts letting go of it.
    // MeshObject's destructor calls it.
    static void RemoveEverywhere(MeshObject* object);
    // Every host holding visual as a visual draws the geometry and skin visual shows now. Called when the
    // visual replaces them.
    static void FollowEverywhere(MeshObject* visual);

  private:
    // The host lets go of one occurrence of object.
    void LetGo(MeshObject* object);

    MeshObject* m_host;
    Role m_role;
};
