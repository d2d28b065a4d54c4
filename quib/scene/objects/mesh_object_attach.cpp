// Attachments of a mesh object: children (drawn before it), visuals (other objects' frames hung on its
// frame, and wrappers that draw their geometry on the immediate-mode path), detail visuals on a frame of
// their own, and the list of textures the object uses.
#include <cassert>

#include "quib/platform/interfacelog.h"
#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"

namespace {

template <class T> void AddTo(PtrArray<T>*& list, T* item) {
    if (!list) list = new PtrArray<T>(1);
    list->Add(item);
}

// Whether holder may take joining into its nesting list of that kind (holderList, NULL while it has
// none): not when holder can be reached from joining through such lists, for then drawing, and every
// walk over them, would never end. Both objects first register the lists they hold, as the search
// reads them from the lists' side.
bool MayNest(const MeshObject& holder, ObjectList* holderList, const MeshObject& joining,
             ObjectList* joiningList, Nesting nesting) {
    if (holderList) holderList->HeldBy(holder.m_memberships, nesting);
    if (joiningList) joiningList->HeldBy(joining.m_memberships, nesting);
    return !ObjectList::WouldLoop(holder.m_memberships, holderList, joining.m_memberships, nesting);
}

// A master's wrappers stand beside its visuals one for one.
[[maybe_unused]] bool WrappersMatchVisuals(const MeshObject& host) {
    if (host.m_isInstance || !host.m_visuals) return true;
    return host.m_visuals->GetCount() == (host.m_dpVisuals ? host.m_dpVisuals->GetCount() : 0);
}

} // namespace

ListMemberships* MembershipsOf(const MeshObject* object) {
    return object->m_memberships;
}

void MeshObject::AddChild(MeshObject* child) {
    if (!CanHoldChild(child)) return;
    Children().Add(child);
}

bool MeshObject::CanHoldChild(const MeshObject* child) const {
    return child && MayNest(*this, m_children, *child, child->m_children, Nesting::kChildren);
}

void MeshObject::AddVisual(MeshObject* v) {
    if (!v || !MayNest(*this, m_visuals, *v, v->m_visuals, Nesting::kVisuals)) return;
    if (!m_visuals) {
        m_visuals = new VisualList(this, VisualList::Role::kVisuals);
        m_visuals->HeldBy(m_memberships, Nesting::kVisuals);
    }
    if (!m_visuals->Add(v)) return;
    m_textureBytes += v->GetTextureUsage();
    m_polyCount += v->m_polyCount;
    m_vertexCount += v->m_vertexCount;
    if (m_frame && v->m_frame) rm_frame_add_frame(m_frame, v->m_frame);
    if (v->m_steList)
        for (int i = 0; i < v->m_steList->GetCount(); ++i)
            AddSTEList(v->m_steList->GetAt(i));
    if (!m_isInstance) MakeVisualWrapper(v);
    assert(WrappersMatchVisuals(*this));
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
    if (Wrappers().Add(wrapper)) return;
    // No room: the wrapper gives up only its frame reference (the geometry is the visual's).
    wrapper->geometry = nullptr;
    wrapper->skin = nullptr;
    delete wrapper;
}

void MeshObject::DeleteVisualWrapper(int i) {
    if (m_isInstance || !m_dpVisuals || i < 0 || i >= m_dpVisuals->GetCount()) return;
    DPMesh* wrapper = m_dpVisuals->GetAt(i);
    m_dpVisuals->RemoveAt(i);
    // The geometry and skin are the visual's: the wrapper gives up only its frame reference.
    wrapper->geometry = nullptr;
    wrapper->skin = nullptr;
    delete wrapper;
}

void MeshObject::FollowVisual(MeshObject* v) {
    // Instances draw through the master's wrappers, so they follow with it. Every occurrence of v has a
    // wrapper of its own.
    if (m_isInstance || !m_dpVisuals || !m_visuals) return;
    assert(WrappersMatchVisuals(*this));
    for (int i = 0; i < m_visuals->GetCount(); ++i) {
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
    assert(WrappersMatchVisuals(*this));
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
        assert(WrappersMatchVisuals(*this));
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
