#include "quib/scene/objects/visual_list.h"

#include <algorithm>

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

void VisualWrappers::Add(DPMesh* wrapper) {
    // The free slots at the front are given back once they are as many as the wrappers, so that adding
    // stays constant time.
    if (m_front > 0 && m_front * 2 >= m_slots.size()) {
        m_slots.erase(m_slots.begin(), m_slots.begin() + long(m_front));
        m_front = 0;
    }
    m_slots.push_back(wrapper);
}

void VisualWrappers::RemoveAt(int i) {
    assert(i >= 0 && i < GetCount());
    const auto at = m_slots.begin() + long(m_front) + i;
    if (i < GetCount() / 2) {
        std::move_backward(m_slots.begin() + long(m_front), at, at + 1);
        m_slots[m_front++] = nullptr;
    } else {
        m_slots.erase(at);
    }
    if (GetCount() == 0) {
        m_slots.clear();
        m_front = 0;
    }
}

void VisualWrappers::DeleteAll() {
    for (size_t i = m_front; i < m_slots.size(); ++i)
        delete m_slots[i];
    m_slots.clear();
    m_front = 0;
}
