#include "quib/scene/objects/visual_list.h"

#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"

VisualList::VisualList(MeshObject* host, Role role) : ObjectList(1), m_host(host), m_role(role) {}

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

void VisualList::Follow(MeshObject* object) {
    if (m_role == Role::kVisuals) m_host->FollowVisual(object);
}

void VisualWrappers::DeleteAll() {
    for (DPMesh* wrapper : m_wrappers)
        delete wrapper;
    m_wrappers.clear();
}
