/*
 * A retained-mode frame is a node in a parent/child tree: it holds a transform relative to its
 * parent, a list of visuals and scene settings (background, fog, z-buffer and sort modes). World
 * composes the local matrix with each ancestor's in turn, and the position, rotation and look-at
 * calls convert through a reference frame's world matrix and the inverse of the parent's. Every
 * frame enters a process-wide serial table on construction and leaves it in its destructor, so
 * FindLive maps a serial to a frame only while that frame exists. Children and visuals each hold a
 * reference. Removal leaves null gaps that are compacted once they fill over half the list, and
 * visual lookups switch to a hash index beyond 16 visuals.
 */
#include "host/rm/frame.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "host/rm/mesh.h"
#include "host/rm/mesh_builder.h"
#include "host/rm/texture.h"
#include "host/rm/vector.h"

namespace {

// Beyond this many visuals a frame indexes them.
constexpr size_t kIndexedVisuals = 16;

// Non-positive values and NaN give 0, values of 1 or more give 1.
float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f; // NaN too
    return value < 1.0f ? value : 1.0f;
}

// Matrices act on row vectors, so the translation sits in the fourth row; this is where the matrix
// puts the local origin.
D3DVECTOR Origin(const HostMatrix4& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

D3DVECTOR Difference(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Unit axis and angle (0..pi) of the rotation whose rows are r (orthonormal rows), through its
// quaternion.
void AxisAngle(const float r[3][3], D3DVECTOR* axis, D3DVALUE* theta) {
    // For row vectors, r[i][j] - r[j][i] = 2 sin(angle) * (the axis component of the third index).
    double trace = double{r[0][0]} + r[1][1] + r[2][2];
    // The branch is picked by the largest of the trace and the diagonal entries so that s stays
    // well away from zero. For a half-turn about x, r is diag(1,-1,-1): the trace is -1, the
    // second branch gives s = 4, x = 1 and w = 0, so theta is 2*atan2(1,0) = pi.
    double w, x, y, z;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (r[1][2] - r[2][1]) / s;
        y = (r[2][0] - r[0][2]) / s;
        z = (r[0][1] - r[1][0]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
        w = (r[1][2] - r[2][1]) / s;
        x = 0.25 * s;
        y = (r[1][0] + r[0][1]) / s;
        z = (r[2][0] + r[0][2]) / s;
    } else if (r[1][1] > r[2][2]) {
        double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
        w = (r[2][0] - r[0][2]) / s;
        x = (r[1][0] + r[0][1]) / s;
        y = 0.25 * s;
        z = (r[2][1] + r[1][2]) / s;
    } else {
        double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
        w = (r[0][1] - r[1][0]) / s;
        x = (r[2][0] + r[0][2]) / s;
        y = (r[2][1] + r[1][2]) / s;
        z = 0.25 * s;
    }
    // Negating all four components gives the same rotation; with w >= 0 the half angle is at most
    // pi/2, so theta stays within 0..pi.
    if (w < 0.0) w = -w, x = -x, y = -y, z = -z;
    double sinHalf = std::sqrt(x * x + y * y + z * z);
    // With no rotation the axis is undefined. The identity gives w = 1 and x = y = z = 0, so the z
    // axis and angle 0 are reported.
    if (sinHalf < 1e-7) {
        *axis = {0.0f, 0.0f, 1.0f};
        *theta = 0.0f;
        return;
    }
    *axis = {static_cast<float>(x / sinHalf), static_cast<float>(y / sinHalf),
             static_cast<float>(z / sinHalf)};
    *theta = static_cast<float>(2.0 * std::atan2(sinHalf, w));
}

// The live frames by serial number.
struct LiveFrames {
    // Guards bySerial and next; every access goes through a lock_guard on it.
    std::mutex lock;
    std::unordered_map<uint64_t, HostRMFrame*> bySerial;
    uint64_t next = 1;
};

LiveFrames& Live() {
    static LiveFrames* live = new LiveFrames; // never destroyed: frames may outlive static destruction
    return *live;
}

// Each call takes the next number, counting from 1, and maps it to the frame.
uint64_t Register(HostRMFrame* frame) {
    LiveFrames& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    uint64_t serial = live.next++;
    live.bySerial[serial] = frame;
    return serial;
}

} // namespace

// The frame registers before any other member is set up, and starts with the identity as its local
// transform.
HostRMFrame::HostRMFrame() : serial_(Register(this)), local_(HostMatrixIdentity()) {}

// Returns null once the frame's destructor has erased its serial.
HostRMFrame* HostRMFrame::FindLive(uint64_t serial) {
    LiveFrames& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    auto found = live.bySerial.find(serial);
    return found == live.bySerial.end() ? nullptr : found->second;
}

// The serial is erased first so FindLive stops returning this frame. Each child is detached before
// it is released, so a child that lives on does not point back at this frame. Null gaps are
// skipped.
HostRMFrame::~HostRMFrame() {
    {
        LiveFrames& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        live.bySerial.erase(serial_);
    }
    for (HostRMFrame* child : children_) {
        if (!child) continue;
        child->parent_ = nullptr;
        child->Release();
    }
    for (IUnknown* visual : visuals_)
        if (visual) visual->Release();
}

// Returns null for any object that is not a HostRMFrame; callers treat that as a bad object.
HostRMFrame* HostRMFrame::From(IUnknown* frame) {
    return dynamic_cast<HostRMFrame*>(frame);
}

// Every accepted interface ID hands back the same IDirect3DRMFrame2 pointer and adds one
// reference.
HRESULT HostRMFrame::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirect3DRMFrame) ||
        IsEqualGUID(riid, IID_IDirect3DRMFrame2)) {
        AddRef();
        *out = static_cast<IDirect3DRMFrame2*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Walks up from this frame itself, so a frame counts as its own ancestor.
bool HostRMFrame::IsSelfOrAncestor(const HostRMFrame* frame) const {
    for (const HostRMFrame* f = this; f; f = f->parent_)
        if (f == frame) return true;
    return false;
}

HRESULT HostRMFrame::AddChild(IDirect3DRMFrame* child) {
    HostRMFrame* frame = From(child);
    if (!frame) return D3DRMERR_BADOBJECT;
    // Refusing this frame or any ancestor keeps the tree free of cycles.
    if (IsSelfOrAncestor(frame)) return D3DRMERR_BADVALUE;
    // Adding again to the same parent keeps the single reference already held.
    if (frame->parent_ == this) return D3DRM_OK;
    // The new reference is taken before the old parent's is released, so a frame being moved never
    // drops to zero references in between.
    frame->AddRef();
    if (HostRMFrame* old = frame->parent_) {
        old->DropChild(frame);
        frame->Release(); // the old parent's reference
    }
    frame->parent_ = this;
    // slot_ records the child's position so DropChild can clear it without a search.
    frame->slot_ = children_.size();
    children_.push_back(frame);
    return D3DRM_OK;
}

HRESULT HostRMFrame::DeleteChild(IDirect3DRMFrame* child) {
    HostRMFrame* frame = From(child);
    // Only a direct child can be deleted; its parent's reference is released.
    if (!frame || frame->parent_ != this) return D3DRMERR_NOTFOUND;
    DropChild(frame);
    frame->parent_ = nullptr;
    frame->Release();
    return D3DRM_OK;
}

// The slot is nulled rather than erased. With 4 children, the third removal makes gaps 3, and 6 >
// 4 triggers compaction, leaving one child.
void HostRMFrame::DropChild(HostRMFrame* child) {
    children_[child->slot_] = nullptr;
    if (++gaps_ * 2 > children_.size()) CloseGaps();
}

// Compaction keeps the order of the remaining children and renumbers their slot_ to match their
// new positions.
void HostRMFrame::CloseGaps() const {
    if (gaps_ == 0) return;
    size_t kept = 0;
    for (HostRMFrame* child : children_)
        if (child) {
            child->slot_ = kept;
            children_[kept++] = child;
        }
    children_.resize(kept);
    gaps_ = 0;
}

// Compacting first means callers never see null entries.
const std::vector<HostRMFrame*>& HostRMFrame::Children() const {
    CloseGaps();
    return children_;
}

// A root reports null; otherwise the parent comes back with a reference added.
HRESULT HostRMFrame::GetParent(IDirect3DRMFrame** parent) {
    if (!parent) return D3DRMERR_BADVALUE;
    *parent = parent_;
    if (parent_) parent_->AddRef();
    return D3DRM_OK;
}

// A frame without a parent returns itself as the scene.
HRESULT HostRMFrame::GetScene(IDirect3DRMFrame** scene) {
    if (!scene) return D3DRMERR_BADVALUE;
    HostRMFrame* root = this;
    while (root->parent_)
        root = root->parent_;
    root->AddRef();
    *scene = root;
    return D3DRM_OK;
}

HRESULT HostRMFrame::SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
    background_[0] = Clamp01(red);
    background_[1] = Clamp01(green);
    background_[2] = Clamp01(blue);
    return D3DRM_OK;
}

// The alpha byte is ignored: 0x00FF8000 gives red 1, green 128/255 and blue 0.
HRESULT HostRMFrame::SetSceneBackground(D3DCOLOR colour) {
    return SetSceneBackgroundRGB(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                 (colour & 0xFF) / 255.0f);
}

// The stored 0..1 channels are repacked with alpha always 1.
D3DCOLOR HostRMFrame::GetSceneBackground() {
    return D3DRMCreateColorRGBA(background_[0], background_[1], background_[2], 1.0f);
}

void HostRMFrame::SceneBackgroundRGB(float rgb[3]) const {
    for (int i = 0; i < 3; ++i)
        rgb[i] = background_[i];
}

// Any nonzero value is stored as TRUE.
HRESULT HostRMFrame::SetSceneFogEnable(BOOL enable) {
    fogEnable_ = enable ? TRUE : FALSE;
    return D3DRM_OK;
}

BOOL HostRMFrame::GetSceneFogEnable() {
    return fogEnable_;
}

HRESULT HostRMFrame::SetSceneFogColor(D3DCOLOR colour) {
    fogColour_ = colour;
    return D3DRM_OK;
}

D3DCOLOR HostRMFrame::GetSceneFogColor() {
    return fogColour_;
}

HRESULT HostRMFrame::SetSceneFogParams(D3DVALUE start, D3DVALUE end, D3DVALUE density) {
    // Negative or NaN density is refused; start and end are stored without checks.
    if (!(density >= 0.0f)) return D3DRMERR_BADVALUE;
    fogStart_ = start;
    fogEnd_ = end;
    fogDensity_ = density;
    return D3DRM_OK;
}

HRESULT HostRMFrame::GetSceneFogParams(D3DVALUE* start, D3DVALUE* end, D3DVALUE* density) {
    // Null outputs are skipped.
    if (start) *start = fogStart_;
    if (end) *end = fogEnd_;
    if (density) *density = fogDensity_;
    return D3DRM_OK;
}

// In row-vector form the local matrix is applied first and then each ancestor's, recomputed up the
// whole chain on every call.
HostMatrix4 HostRMFrame::World() const {
    return parent_ ? HostMatrixMultiply(local_, parent_->World()) : local_;
}

HostMatrix4 HostRMFrame::ParentWorld() const {
    return parent_ ? parent_->World() : HostMatrixIdentity();
}

// A null reference means world space, so the identity is used.
HRESULT HostRMFrame::ReferenceWorld(IDirect3DRMFrame* reference, HostMatrix4* world) {
    if (!reference) {
        *world = HostMatrixIdentity();
        return D3DRM_OK;
    }
    HostRMFrame* frame = From(reference);
    if (!frame) return D3DRMERR_BADOBJECT;
    *world = frame->World();
    return D3DRM_OK;
}

// Solves local * parentWorld = world for local. When the parent's world has no inverse, local_ is
// left unchanged.
HRESULT HostRMFrame::SetWorld(const HostMatrix4& world) {
    HostMatrix4 toParent;
    if (!HostMatrixInvert(ParentWorld(), &toParent)) return D3DRMERR_BADVALUE;
    local_ = HostMatrixMultiply(world, toParent);
    return D3DRM_OK;
}

// The point goes from the reference's space to world space and then into the parent's space. Only
// the translation row is replaced, so rotation and scale are kept.
HRESULT HostRMFrame::SetPosition(IDirect3DRMFrame* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    HostMatrix4 referenceWorld, toParent;
    HRESULT hr = ReferenceWorld(reference, &referenceWorld);
    if (FAILED(hr)) return hr;
    if (!HostMatrixInvert(ParentWorld(), &toParent)) return D3DRMERR_BADVALUE;
    D3DVECTOR local = HostTransformPoint(HostTransformPoint({x, y, z}, referenceWorld), toParent);
    local_.m[3][0] = local.x;
    local_.m[3][1] = local.y;
    local_.m[3][2] = local.z;
    return D3DRM_OK;
}

// The frame's world origin is expressed in the reference's space.
HRESULT HostRMFrame::GetPosition(IDirect3DRMFrame* reference, D3DVECTOR* position) {
    if (!position) return D3DRMERR_BADVALUE;
    HostMatrix4 referenceWorld, toReference;
    HRESULT hr = ReferenceWorld(reference, &referenceWorld);
    if (FAILED(hr)) return hr;
    if (!HostMatrixInvert(referenceWorld, &toReference)) return D3DRMERR_BADVALUE;
    *position = HostTransformPoint(Origin(World()), toReference);
    return D3DRM_OK;
}

// BEFORE applies the new transform ahead of the current local one, AFTER applies it after. Any
// other value leaves local_ unchanged.
HRESULT HostRMFrame::Combine(D3DRMCOMBINETYPE combine, const HostMatrix4& transform) {
    switch (combine) {
    case D3DRMCOMBINE_REPLACE: local_ = transform; return D3DRM_OK;
    case D3DRMCOMBINE_BEFORE: local_ = HostMatrixMultiply(transform, local_); return D3DRM_OK;
    case D3DRMCOMBINE_AFTER: local_ = HostMatrixMultiply(local_, transform); return D3DRM_OK;
    }
    return D3DRMERR_BADVALUE;
}

HRESULT HostRMFrame::AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    return Combine(combine, HostMatrixTranslation(x, y, z));
}

HRESULT HostRMFrame::AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                 D3DVALUE theta) {
    D3DVECTOR axis = {x, y, z};
    // A zero-length or NaN axis is refused, and the axis is normalised before the matrix is built.
    if (!(D3DRMVectorModulus(&axis) > 0.0f)) return D3DRMERR_BADVALUE;
    return Combine(combine, HostMatrixRotation(*D3DRMVectorNormalize(&axis), theta));
}

HRESULT HostRMFrame::AddTransform(D3DRMCOMBINETYPE combine, D3DRMMATRIX4D matrix) {
    if (!matrix) return D3DRMERR_BADVALUE;
    HostMatrix4 transform;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            transform.m[i][j] = matrix[i][j];
    return Combine(combine, transform);
}

// This returns the local transform, not the world one.
HRESULT HostRMFrame::GetTransform(D3DRMMATRIX4D matrix) {
    if (!matrix) return D3DRMERR_BADVALUE;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            matrix[i][j] = local_.m[i][j];
    return D3DRM_OK;
}

HRESULT HostRMFrame::GetRotation(IDirect3DRMFrame* reference, D3DVECTOR* axis, D3DVALUE* theta) {
    if (!axis || !theta) return D3DRMERR_BADVALUE;
    HostMatrix4 referenceWorld, toReference;
    HRESULT hr = ReferenceWorld(reference, &referenceWorld);
    if (FAILED(hr)) return hr;
    if (!HostMatrixInvert(referenceWorld, &toReference)) return D3DRMERR_BADVALUE;
    // The world transform is expressed relative to the reference by applying the reference's
    // inverse after it.
    HostMatrix4 relative = HostMatrixMultiply(World(), toReference);
    float rows[3][3];
    for (int i = 0; i < 3; ++i) {
        D3DVECTOR row = {relative.m[i][0], relative.m[i][1], relative.m[i][2]};
        D3DRMVectorNormalize(&row); // a scaled frame still has an orientation
        rows[i][0] = row.x;
        rows[i][1] = row.y;
        rows[i][2] = row.z;
    }
    AxisAngle(rows, axis, theta);
    return D3DRM_OK;
}

HRESULT HostRMFrame::LookAt(IDirect3DRMFrame* target, IDirect3DRMFrame* reference,
                            D3DRMFRAMECONSTRAINT constraint) {
    HostRMFrame* targetFrame = From(target);
    // Only the Z constraint is handled.
    if (!targetFrame || constraint != D3DRMCONSTRAIN_Z) return D3DRMERR_BADVALUE;
    HostMatrix4 referenceWorld, toReference;
    HRESULT hr = ReferenceWorld(reference, &referenceWorld);
    if (FAILED(hr)) return hr;
    if (!HostMatrixInvert(referenceWorld, &toReference)) return D3DRMERR_BADVALUE;

    // The new axes in the reference's space: z towards the target, x level, y completing them.
    HostMatrix4 world = World();
    D3DVECTOR z = Difference(HostTransformPoint(Origin(targetFrame->World()), toReference),
                             HostTransformPoint(Origin(world), toReference));
    // A target at the frame's own origin gives no direction to face.
    if (!(D3DRMVectorModulus(&z) > 1e-6f)) return D3DRMERR_BADVALUE;
    D3DRMVectorNormalize(&z);
    D3DVECTOR up = {0.0f, 1.0f, 0.0f}, x, y;
    // Crossing the world up vector with z gives an x that stays horizontal in the reference's
    // space.
    D3DRMVectorCrossProduct(&x, &up, &z);
    if (!(D3DRMVectorModulus(&x) > 1e-6f)) x = {1.0f, 0.0f, 0.0f}; // looking straight up or down
    D3DRMVectorNormalize(&x);
    // z and x are unit length and perpendicular, so y needs no normalising.
    D3DRMVectorCrossProduct(&y, &z, &x);

    const D3DVECTOR axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // Each axis is carried from the reference's space into world space and normalised again,
        // so the reference's scale does not carry over. The position row of world keeps its
        // current value.
        D3DVECTOR row = HostTransformDirection(axes[i], referenceWorld);
        D3DRMVectorNormalize(&row);
        world.m[i][0] = row.x;
        world.m[i][1] = row.y;
        world.m[i][2] = row.z;
        world.m[i][3] = 0.0f;
    }
    // SetWorld turns the new world matrix back into a local one.
    return SetWorld(world);
}

HRESULT HostRMFrame::Transform(D3DVECTOR* out, D3DVECTOR* in) {
    if (!out || !in) return D3DRMERR_BADVALUE;
    *out = HostTransformPoint(*in, World());
    return D3DRM_OK;
}

HRESULT HostRMFrame::InverseTransform(D3DVECTOR* out, D3DVECTOR* in) {
    if (!out || !in) return D3DRMERR_BADVALUE;
    HostMatrix4 toLocal;
    // Fails when the world matrix cannot be inverted.
    if (!HostMatrixInvert(World(), &toLocal)) return D3DRMERR_BADVALUE;
    *out = HostTransformPoint(*in, toLocal);
    return D3DRM_OK;
}

HRESULT HostRMFrame::AddVisual(IDirect3DRMVisual* visual) {
    // Only meshes, mesh builders, textures and other frames are accepted, and never this frame
    // itself. The same visual may be added more than once, each time holding one more reference.
    if (!visual || visual == static_cast<IDirect3DRMFrame*>(this)) return D3DRMERR_BADVALUE;
    if (!HostRMMesh::From(visual) && !HostRMMeshBuilder::From(visual) && !HostRMTexture::From(visual) &&
        !From(visual))
        return D3DRMERR_BADOBJECT;
    visual->AddRef();
    visuals_.push_back(visual);
    // For a visual already indexed, try_emplace keeps its first slot and only raises its count; a
    // new visual gets the slot just appended.
    if (visualSlots_)
        ++visualSlots_->try_emplace(visual, VisualSlots{visuals_.size() - 1, 0}).first->second.occurrences;
    else if (visuals_.size() > kIndexedVisuals)
        IndexVisuals();
    return D3DRM_OK;
}

HRESULT HostRMFrame::DeleteVisual(IDirect3DRMVisual* visual) {
    // Only the first occurrence is removed, releasing one reference.
    const size_t slot = visual ? FirstVisualSlot(visual) : kNoSlot;
    if (slot == kNoSlot) return D3DRMERR_NOTFOUND;
    DropVisual(slot);
    visual->Release();
    return D3DRM_OK;
}

// The index maps each visual to its first slot and the number of slots holding it.
void HostRMFrame::IndexVisuals() {
    // From the back, so that each visual's first slot is the last one written.
    visualSlots_ = std::make_unique<VisualIndex>();
    for (size_t slot = visuals_.size(); slot-- > 0;)
        if (IUnknown* visual = visuals_[slot]) {
            VisualSlots& slots = (*visualSlots_)[visual];
            slots.first = slot;
            ++slots.occurrences;
        }
}

// Uses the index when it exists and a linear search otherwise; returns kNoSlot when the visual is
// absent.
size_t HostRMFrame::FirstVisualSlot(const IUnknown* visual) const {
    if (visualSlots_) {
        const auto found = visualSlots_->find(visual);
        return found == visualSlots_->end() ? kNoSlot : found->second.first;
    }
    const auto found = std::find(visuals_.begin(), visuals_.end(), visual);
    return found == visuals_.end() ? kNoSlot : size_t(found - visuals_.begin());
}

void HostRMFrame::DropVisual(size_t slot) {
    IUnknown* visual = visuals_[slot];
    visuals_[slot] = nullptr;
    ++visualGaps_;
    if (visualSlots_) {
        // A visual held again has its next occurrence after this one.
        const auto found = visualSlots_->find(visual);
        if (--found->second.occurrences == 0)
            visualSlots_->erase(found);
        else
            found->second.first =
                size_t(std::find(visuals_.begin() + long(slot), visuals_.end(), visual) - visuals_.begin());
    }
    // Trailing nulls are trimmed at once, each one taking its gap off the count.
    while (!visuals_.empty() && !visuals_.back()) {
        visuals_.pop_back();
        --visualGaps_;
    }
    // With 6 visuals and the first four slots cleared, gaps reach 4 and 8 > 6 triggers compaction.
    if (visualGaps_ * 2 > visuals_.size()) CloseVisualGaps();
}

void HostRMFrame::CloseVisualGaps() const {
    if (visualGaps_ == 0) return;
    // Removing the nulls keeps the order of the remaining visuals.
    visuals_.erase(std::remove(visuals_.begin(), visuals_.end(), nullptr), visuals_.end());
    visualGaps_ = 0;
    if (!visualSlots_) return;
    // Walking from the back leaves each visual's lowest slot as the last one written.
    for (size_t slot = visuals_.size(); slot-- > 0;)
        visualSlots_->find(visuals_[slot])->second.first = slot;
}

// Compacting first means callers never see null entries.
const std::vector<IUnknown*>& HostRMFrame::Visuals() const {
    CloseVisualGaps();
    return visuals_;
}

HRESULT HostRMFrame::SetZbufferMode(D3DRMZBUFFERMODE mode) {
    if (mode != D3DRMZBUFFER_FROMPARENT && mode != D3DRMZBUFFER_ENABLE && mode != D3DRMZBUFFER_DISABLE)
        return D3DRMERR_BADVALUE;
    zbufferMode_ = mode;
    return D3DRM_OK;
}

D3DRMZBUFFERMODE HostRMFrame::GetZbufferMode() {
    return zbufferMode_;
}

HRESULT HostRMFrame::SetSortMode(D3DRMSORTMODE mode) {
    // Any mode above D3DRMSORT_BACKTOFRONT is refused.
    if (mode > D3DRMSORT_BACKTOFRONT) return D3DRMERR_BADVALUE;
    sortMode_ = mode;
    return D3DRM_OK;
}

D3DRMSORTMODE HostRMFrame::GetSortMode() {
    return sortMode_;
}

// Same walk as GetScene, without adding a reference.
HostRMFrame* HostRMFrame::Root() {
    HostRMFrame* root = this;
    while (root->parent_)
        root = root->parent_;
    return root;
}

bool HostRMFrame::ZbufferEnabled() const {
    // The nearest frame up the chain whose mode is not FROMPARENT decides. If every frame
    // inherits, the z-buffer is on.
    for (const HostRMFrame* f = this; f; f = f->parent_)
        if (f->zbufferMode_ != D3DRMZBUFFER_FROMPARENT) return f->zbufferMode_ == D3DRMZBUFFER_ENABLE;
    return true;
}

D3DRMSORTMODE HostRMFrame::EffectiveSortMode() const {
    // The nearest explicit sort mode up the chain is used, and D3DRMSORT_NONE when every frame
    // inherits.
    for (const HostRMFrame* f = this; f; f = f->parent_)
        if (f->sortMode_ != D3DRMSORT_FROMPARENT) return f->sortMode_;
    return D3DRMSORT_NONE;
}
