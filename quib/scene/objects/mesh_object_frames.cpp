// Frame-by-frame animation from a series of ".3ds" files: each file is one frame, and showing a frame
// makes its geometry and skin the object's, held as parts of the frame list (which instances share).
#include <new>

#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"

namespace {

// Deletes the frames, each with its geometry and skin, and the list.
void FreeFrames(PtrArray<DPMesh>* frames) {
    for (int i = 0; i < frames->GetCount(); ++i) {
        DPMesh* frame = frames->GetAt(i);
        delete frame->geometry;
        delete frame->skin;
        delete frame;
    }
    delete frames;
}

} // namespace

int MeshObject::Add3DSFrame(char* file) {
    if (!m_frames3DS) m_frames3DS.Own(new (std::nothrow) PtrArray<DPMesh>(1), FreeFrames);
    DPMesh* frame = m_frames3DS ? new (std::nothrow) DPMesh(0, 0) : nullptr;
    if (!frame) return 0;
    load_3ds_file(*frame, file);
    if (!m_frames3DS->Add(frame)) {
        delete frame;
        return 0;
    }
    return 1;
}

int MeshObject::Set3DSFrame(int n) {
    if (!m_frames3DS || n < 0 || n >= m_frames3DS->GetCount()) return 0;
    DPMesh* frame = m_frames3DS->GetAt(n);
    // The geometry shown so far is let go of (freed unless an instance still holds it).
    ShowGeometry(frame->geometry, frame->skin, m_frames3DS.Keeper());
    m_frame3DS = n;
    return 1;
}

int MeshObject::Next3DSFrame() {
    if (!m_frames3DS || m_frames3DS->GetCount() == 0) return 0;
    int n = m_frame3DS + 1;
    if (n >= m_frames3DS->GetCount()) n = 0;
    Set3DSFrame(n);
    return 1;
}

int MeshObject::Prev3DSFrame() {
    if (!m_frames3DS || m_frames3DS->GetCount() == 0) return 0;
    int n = m_frame3DS - 1;
    if (n < 0) n = m_frames3DS->GetCount() - 1;
    Set3DSFrame(n);
    return 1;
}
