/*
 * Builds DisplayList on ObjectList and gives the flat interface its list calls by handle: create,
 * free, add, remove and replace. Add, remove and replace return 0 for a null handle and 1
 * otherwise. Replace is the exception: it returns 0 when no slot matches. Creation returns null
 * when memory runs out, and the handle is logged either way.
 */
#include "quib/scene/objects/display_list.h"

#include <new>

#include "quib/platform/debug.h"
#include "quib/quib.h"

DisplayList::DisplayList(int slots) : ObjectList(slots) {}

DisplayList::~DisplayList() = default;

void* QuibCreateDisplayList(int capacity) {
    auto* list = new (std::nothrow) DisplayList(capacity);
    DebugPrintf("QuibCreateDisplayList(%d,%p)\n", capacity, static_cast<void*>(list));
    return list;
}

void QuibFreeDisplayList(void* list) {
    delete static_cast<DisplayList*>(list);
}

int QuibAddDisplayList(void* list, void* object) {
    if (!list) return 0;
    static_cast<DisplayList*>(list)->Add(static_cast<MeshObject*>(object));
    return 1;
}

int QuibDelDisplayList(void* list, void* object) {
    if (!list) return 0;
    static_cast<DisplayList*>(list)->Remove(static_cast<MeshObject*>(object));
    return 1;
}

int QuibReplaceDisplayList(void* list, void* oldObject, void* newObject) {
    auto* objects = static_cast<DisplayList*>(list);
    if (!objects) return 0;
    // Only the first slot holding oldObject is replaced; when no slot holds it, nothing changes
    // and 0 is returned.
    for (int i = 0; i < objects->GetCount(); ++i) {
        if (objects->GetAt(i) == oldObject) {
            objects->Replace(i, static_cast<MeshObject*>(newObject));
            return 1;
        }
    }
    return 0;
}
