#include "quib/scene/objects/visual_list.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"

VisualList::VisualList(MeshObject* host, Role role)
    : ObjectList(1), m_host(host), m_role(role),
      m_detailFrame(role == Role::kDetailVisuals && host
                        ? static_cast<IDirect3DRMFrame2*>(host->m_detailFrame)
                        : nullptr) {}

VisualList::~VisualList() = default;

void VisualList::LetGo(MeshObject* object) {
    switch (m_role) {
    case Role::kVisuals:
        // The entry, the frame on the host's and the wrapper go; the counts stay.
        m_host->DeleteVisual(object);
        break;
    case Role::kDetailVisuals:
        Remove(object);
        if (m_detailFrame && object->m_frame) rm_frame_delete_frame(m_detailFrame, object->m_frame);
        break;
    case Role::kLevelObjects: Remove(object); break;
    }
}

void VisualList::Follow(MeshObject* object) {
    if (m_role == Role::kVisuals) m_host->FollowVisual(object);
}

VisualWrappers::~VisualWrappers() {
    std::free(m_slots);
}

bool VisualWrappers::Add(DPMesh* wrapper) {
    // The free slots at the front are taken back once they are as many as the wrappers, else the slots
    // double: adding stays constant time.
    if (m_front > 0 && m_front * 2 >= m_end) {
        std::memmove(m_slots, m_slots + m_front, size_t(GetCount()) * sizeof(DPMesh*));
        m_end -= m_front;
        m_front = 0;
    }
    if (m_end == m_capacity) {
        if (m_capacity > INT_MAX / 2) return false;
        const int grown = m_capacity > 0 ? m_capacity * 2 : 1;
        // Grown as PtrArray grows its slots, so that the wrappers' storage comes and goes as it did.
        auto* slots = static_cast<DPMesh**>(std::calloc(size_t(grown), sizeof(DPMesh*)));
        if (!slots) return false;
        if (m_slots) std::memcpy(slots, m_slots, size_t(m_end) * sizeof(DPMesh*));
        std::free(m_slots);
        m_slots = slots;
        m_capacity = grown;
    }
    m_slots[m_end++] = wrapper;
    return true;
}

void VisualWrappers::RemoveAt(int i) {
    assert(i >= 0 && i < GetCount());
    DPMesh** at = m_slots + m_front + i;
    if (i < GetCount() / 2) {
        std::memmove(m_slots + m_front + 1, m_slots + m_front, size_t(i) * sizeof(DPMesh*));
        ++m_front;
    } else {
        std::memmove(at, at + 1, size_t(m_end - (m_front + i) - 1) * sizeof(DPMesh*));
        --m_end;
    }
    if (GetCount() == 0) m_front = m_end = 0;
}

void VisualWrappers::DeleteAll() {
    for (int i = m_front; i < m_end; ++i)
        delete m_slots[i];
    m_front = m_end = 0;
}
