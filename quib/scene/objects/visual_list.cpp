#include "quib/scene/objects/visual_list.h"

#include "quib/scene/objects/mesh_object.h"

VisualList::VisualList(MeshObject* host, Role role) : ChainedList(1), m_host(host), m_role(role) {}

VisualList::~VisualList() = default;

void VisualList::LetGo(MeshObject* object) {
    switch (m_role) {
    case Role::kVisuals:
        // The entry, the frame on the host's and the wrapper go; the counts stay.
        m_host->DeleteVisual(object);
        break;
    case Role::kDetailVisuals:
        Remove(object);
        if (m_host->m_detailFrame && object->m_frame)
            rm_frame_delete_frame(m_host->m_detailFrame, object->m_frame);
        break;
    case Role::kLevelObjects: Remove(object); break;
    }
}

void VisualList::RemoveEverywhere(MeshObject* object) {
    if (!object) return;
    ForEachList([object](VisualList& list) {
        while (list.Find(object))
            list.LetGo(object);
    });
}

void VisualList::FollowEverywhere(MeshObject* visual) {
    ForEachList([visual](VisualList& list) {
        if (list.m_role == Role::kVisuals && list.Find(visual)) list.m_host->FollowVisual(visual);
    });
}
