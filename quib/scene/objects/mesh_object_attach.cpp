// Attachments of a mesh object: children (drawn before it), visuals (other objects' frames hung on its
// frame, and wrappers that draw their geometry on the immediate-mode path), detail visuals on a frame of
// their own, and the list of textures the object uses.
#include <algorithm>
#include <vector>

#include "quib/platform/interfacelog.h"
#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"

namespace {

template <class T> void AddTo(PtrArray<T>*& list, T* item) {
    if (!list) list = new PtrArray<T>(1);
    list->Add(item);
}

// item, or NULL when it could not be listed.
MeshObject* AddTo(VisualList*& list, MeshObject* host, VisualList::Role role, MeshObject* item) {
    if (!list) list = new VisualList(host, role);
    return list->Add(item);
}

} // namespace

void MeshObject::AddChild(MeshObject* child) {
    if (!CanHoldChild(child)) return;
    Children().Add(child);
}

bool MeshObject::CanHoldChild(const MeshObject* child) const {
    if (!child) return false;
    // Depth first through the children lists below child, each list once (lists are shared by instances
    // and children may be shared by parents).
    std::vector<const ChildList*> seen;
    std::vector<const MeshObject*> pending{child};
    while (!pending.empty()) {
        const MeshObject* object = pending.back();
        pending.pop_back();
        if (object == this) return false;
        const ChildList* list = object->m_children;
        if (!list || std::find(seen.begin(), seen.end(), list) != seen.end()) continue;
        if (list == m_children) return false;
        seen.push_back(list);
        for (int i = 0; i < list->GetCount(); ++i)
            pending.push_back(list->GetAt(i));
    }
    return true;
}

void MeshObject::AddVisual(MeshObject* v) {
    if (!v) return;
    if (!AddTo(m_visuals, this, VisualList::Role::kVisuals, v)) return;
    m_textureBytes += v->GetTextureUsage();
    m_polyCount += v->m_polyCount;
    m_vertexCount += v->m_vertexCount;
    if (m_frame && v->m_frame) rm_frame_add_frame(m_frame, v->m_frame);
    if (v->m_steList)
        for (int i = 0; i < v->m_steList->GetCount(); ++i)
            AddSTEList(v->m_steList->GetAt(i));
    if (!m_isInstance) MakeVisualWrapper(v);
}

void MeshObject::MakeVisualWrapper(MeshObject* v) {
    DPMesh* wrapper = new DPMesh(0, 0);
    wrapper->geometry = v->m_geo;
    wrapper->skin = v->m_skin;
    // The wrapper reads the visual's transform through a reference of its own on the visual's frame, in
    // place of the frame it made for itself.
    ReleaseInterface(wrapper->m_frame, "MeshObject::AddVisual wrapper");
    wrapper->m_frame = v->m_frame;
    wrapper->m_ownsFrame = false; // it stays where the visual hangs when the wrapper goes
    if (wrapper->m_frame) wrapper->m_frame->AddRef();
    VisualWrappers().Add(wrapper);
}

void MeshObject::DeleteVisualWrapper(int i) {
    if (m_isInstance || !m_dpVisuals || i < 0 || i >= m_dpVisuals->GetCount()) return;
    DPMesh* wrapper = m_dpVisuals->GetAt(i);
    m_dpVisuals->Remove(wrapper);
    // The geometry and skin are the visual's: the wrapper gives up only its frame reference.
    wrapper->geometry = nullptr;
    wrapper->skin = nullptr;
    delete wrapper;
}

void MeshObject::FollowVisual(MeshObject* v) {
    // Instances draw through the master's wrappers, so they follow with it. Every occurrence of v has a
    // wrapper of its own.
    if (m_isInstance || !m_dpVisuals || !m_visuals) return;
    for (int i = 0; i < m_visuals->GetCount() && i < m_dpVisuals->GetCount(); ++i) {
        if (m_visuals->GetAt(i) != v) continue;
        m_dpVisuals->GetAt(i)->geometry = v->m_geo;
        m_dpVisuals->GetAt(i)->skin = v->m_skin;
    }
}

void MeshObject::AddDetailVisual(MeshObject* v) {
    if (!v) return;
    if (!m_detailVisuals) MakeDetailFrame();
    m_detailPolyCount += v->m_polyCount;
    m_detailVertexCount += v->m_vertexCount;
    if (m_detailFrame && v->m_frame) rm_frame_add_frame(m_detailFrame, v->m_frame);
    m_detailVisuals->Add(v);
}

void MeshObject::DeleteVisual(MeshObject* v) {
    if (!m_visuals || !v) return;
    m_textureBytes -= v->GetTextureUsage();
    const int i = m_visuals->FirstIndexOf(v);
    m_visuals->Remove(v);
    if (m_frame && v->m_frame) rm_frame_delete_frame(m_frame, v->m_frame);
    DeleteVisualWrapper(i);
}

void MeshObject::DeleteAllVisuals() {
    if (m_visuals) {
        for (int i = 0; i < m_visuals->GetCount(); ++i) {
            MeshObject* v = m_visuals->GetAt(i);
            m_textureBytes -= v->GetTextureUsage();
            if (m_frame && v->m_frame) rm_frame_delete_frame(m_frame, v->m_frame);
        }
        m_visuals->Clear();
        while (!m_isInstance && m_dpVisuals && m_dpVisuals->GetCount() > 0)
            DeleteVisualWrapper(m_dpVisuals->GetCount() - 1);
    }
    if (m_detailVisuals) {
        for (int i = 0; i < m_detailVisuals->GetCount(); ++i) {
            MeshObject* v = m_detailVisuals->GetAt(i);
            m_textureBytes -= v->GetTextureUsage();
            if (m_detailFrame && v->m_frame) rm_frame_delete_frame(m_detailFrame, v->m_frame);
        }
        m_detailVisuals->Clear();
    }
}

void MeshObject::AddSTEList(SurfaceTableEntry* entry) {
    if (m_steList && m_steList->Find(entry)) return;
    AddTo(m_steList, entry);
}

void MeshObject::DelSTEList(SurfaceTableEntry* entry) {
    if (m_steList) m_steList->Remove(entry);
}
