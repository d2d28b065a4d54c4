#include "quib/scene/objects/visual_list.h"

#include "quib/scene/objects/mesh_object.h"

namespace {

// The newest visual list that exists; the chain runs through the lists themselves, as the display
// lists' does.
VisualList* g_newestVisualList = nullptr;

} // namespace

VisualList::VisualList(MeshObject* host, Role role)
    : PtrArray<MeshObject>(1), m_host(host), m_role(role), m_previousList(nullptr),
      m_nextList(g_newestVisualList) {
    if (g_newestVisualList) g_newestVisualList->m_previousList = this;
    g_newestVisualList = this;
}

VisualList::~VisualList() {
    if (m_previousList)
        m_previousList->m_nextList = m_nextList;
    else
        g_newestVisualList = m_nextList;
    if (m_nextList) m_nextList->m_previousList = m_previousList;
}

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
    for (VisualList* list = g_newestVisualList; list; list = list->m_nextList)
        while (list->Find(object))
            list->LetGo(object);
}

void VisualList::FollowEverywhere(MeshObject* visual) {
    for (VisualList* list = g_newestVisualList; list; list = list->m_nextList)
        if (list->m_role == Role::kVisuals && list->Find(visual)) list->m_host->FollowVisual(visual);
}
