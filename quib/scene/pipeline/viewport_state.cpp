/*
 * Keeps the process-wide view state of the immediate-mode path and derives screen values from it.
 * set_viewport_clip stores the rectangle and the Direct3D viewport, hands the values to that
 * viewport and recomputes the scale. set_projection changes the projection factor and also
 * recomputes the scale. Once per frame, setup_view builds the camera-to-world matrix, the frustum
 * planes and its inverse, the view matrix, and sets the device's frame render states.
 * project_point and unproject_at_depth then read these globals. The forget functions clear the
 * pointers when DirectX is released.
 */
#include "quib/scene/pipeline/viewport_state.h"

#include <cmath>

#include "quib/platform/directx.h"
#include "quib/platform/errors.h"
#include "host/base/float_bits.h"
#include "quib/scene/pipeline/primitive.h"
#include "quib/scene/pipeline/render_mode.h"
#include "quib/scene/pipeline/scene_fog.h"
#include "quib/scene/textures/texture_cache.h"

ImViewportState ViewportState = {};
IDirect3DViewport2* g_ImViewport = nullptr;
float g_ProjectionFactor = 0.1f;

namespace {

// Runs as a release step so that set_viewport_values, which checks for null, stops calling a
// viewport that is gone.
void forget_im_viewport() {
    g_ImViewport = nullptr;
}

} // namespace

void set_viewport_clip(int x, int y, int width, int height, IDirect3DViewport2* viewport) {
    g_ImViewport = viewport;
    // The viewport belongs to the Retained Mode viewport and is gone with it.
    AddDirectXReleaseStep(DirectXReleasePoint::kBeforeInterfaces, forget_im_viewport);
    ViewportState.x = x;
    ViewportState.y = y;
    ViewportState.width = width;
    ViewportState.height = height;
    float area = float(width) * float(height);
    // An empty viewport gets 0 instead of a division by zero; 640 x 480 gives 1 / 307200.
    ViewportState.inverseArea = area != 0.0f ? 1.0f / area : 0.0f;
    set_viewport_values();
    update_viewport_scale();
}

void set_viewport_values() {
    // Without a viewport nothing is sent; the stored values go out on a later call, such as the
    // one setup_view makes.
    if (!g_ImViewport) return;
    D3DVIEWPORT2 values = {};
    values.dwSize = sizeof(D3DVIEWPORT2);
    values.dwX = DWORD(ViewportState.x);
    values.dwY = DWORD(ViewportState.y);
    values.dwWidth = DWORD(ViewportState.width);
    values.dwHeight = DWORD(ViewportState.height);
    values.dvClipX = 0.0f;
    values.dvClipY = 0.0f;
    values.dvClipWidth = 1.0f;
    // In floating point: as integers 600 / 800 would be 0 and flatten the projection.
    values.dvClipHeight =
        ViewportState.width != 0 ? float(ViewportState.height) / float(ViewportState.width) : 0.0f;
    values.dvMinZ = 0.0f;
    values.dvMaxZ = 1.0f;
    HRESULT hr = g_ImViewport->SetViewport2(&values);
    if (FAILED(hr)) REPORT_D3D_ERROR(hr);
}

void update_viewport_scale() {
    ImViewportState& v = ViewportState;
    v.left = float(v.x);
    v.top = float(v.y);
    v.right = float(v.x + v.width);
    v.bottom = float(v.y + v.height);
    v.centreX = float(v.x) + float(v.width) * 0.5f;
    v.centreY = float(v.y) + float(v.height) * 0.5f;
    // With the default factor 0.1 the scale is half the width: 640 wide gives 320, so a camera
    // point with x equal to z lands on the right edge (320 + 320).
    v.scale = float(v.width) * g_ProjectionFactor * 5.0f;
    // An empty viewport has no slopes (and must not divide by zero).
    float step = v.scale != 0.0f ? -1.0f / v.scale : 0.0f;
    // For 640 x 480 at the origin, scale 320 and step -1/320: bottomSlope = 240 * step = -0.75,
    // leftSlope (from the right edge) = -1, rightSlope (from the left edge) = 1.
    v.bottomSlope = (v.bottom - v.centreY) * step;
    v.topSlope = (v.top - v.centreY) * step;
    v.leftSlope = (v.right - v.centreX) * step;
    v.rightSlope = (v.left - v.centreX) * step;
}

// ---- The view of the current frame ----

PipelineMatrix g_CameraMatrix = {};
PipelineMatrix g_ViewMatrix = {};
float g_CameraPosition[3] = {};
ViewPlane g_FrustumPlanes[kFrustumPlaneCount] = {};
IDirect3DDevice2* g_ImDevice = nullptr;

void set_projection(float field) {
    // A field of 0.1 gives the default factor 0.1; small factors are raised to
    // kMinimumProjectionFactor.
    float factor = 0.01f / field;
    g_ProjectionFactor = factor < kMinimumProjectionFactor ? kMinimumProjectionFactor : factor;
    update_viewport_scale();
}

namespace {

float dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A side plane through the camera position with normal (along + slope * forward), normalised.
ViewPlane side_plane(const float along[3], float sign, float slope, const float forward[3],
                     const float at[3]) {
    float n[3];
    for (int k = 0; k < 3; ++k)
        n[k] = sign * along[k] + slope * forward[k];
    // A zero-length normal leaves the plane all zero rather than dividing by zero; d puts the
    // plane through the camera position.
    float length = std::sqrt(dot3(n, n));
    float scale = length > 0.0f ? 1.0f / length : 0.0f;
    for (float& c : n)
        c *= scale;
    return {n[0], n[1], n[2], -dot3(at, n)};
}

void build_frustum(const PipelineMatrix& camera) {
    const float* right = camera.r[0];
    const float* up = camera.r[1];
    const float* forward = camera.r[2];
    const float* at = camera.t;
    // kx and ky are the half-widths at unit depth that project_point uses: 640 wide with scale 320
    // gives kx = 1.
    float kx = (float(ViewportState.width) * 0.5f) / ViewportState.scale;
    float ky = (float(ViewportState.height) * 0.5f) / ViewportState.scale;
    // A zero or NaN scale leaves the side planes with normals along the axes only, through the
    // camera.
    if (!(ViewportState.scale > 0.0f)) kx = ky = 0.0f;
    // For a point p, forward·(p - at) - kNearPlane is positive once p lies beyond the near
    // distance.
    g_FrustumPlanes[kFrustumNear] = {forward[0], forward[1], forward[2], -dot3(at, forward) - kNearPlane};
    // In camera terms the bottom plane tests y + ky·z and the top tests -y + ky·z; both are
    // positive inside, like the left and right planes with x and kx.
    g_FrustumPlanes[kFrustumBottom] = side_plane(up, 1.0f, ky, forward, at);
    g_FrustumPlanes[kFrustumTop] = side_plane(up, -1.0f, ky, forward, at);
    g_FrustumPlanes[kFrustumLeft] = side_plane(right, 1.0f, kx, forward, at);
    g_FrustumPlanes[kFrustumRight] = side_plane(right, -1.0f, kx, forward, at);
}

void set_state(IDirect3DDevice2* device, D3DRENDERSTATETYPE state, DWORD value) {
    HRESULT hr = device->SetRenderState(state, value);
    if (FAILED(hr)) REPORT_D3D_ERROR(hr);
}

void set_frame_states(IDirect3DDevice2* device) {
    set_state(device, D3DRENDERSTATE_COLORKEYENABLE, TRUE);
    if (g_FogEnabled) {
        set_state(device, D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
        set_state(device, D3DRENDERSTATE_FOGENABLE, TRUE);
        set_state(device, D3DRENDERSTATE_FOGCOLOR, g_FogColour);
        // These fog states take a float's bit pattern in the DWORD, not a converted integer.
        set_state(device, D3DRENDERSTATE_FOGTABLESTART, host_base::FloatBits(g_FogStart));
        set_state(device, D3DRENDERSTATE_FOGTABLEEND, host_base::FloatBits(g_FogEnd));
        set_state(device, D3DRENDERSTATE_FOGTABLEDENSITY, host_base::FloatBits(g_FogDensity));
    } else {
        set_state(device, D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
        set_state(device, D3DRENDERSTATE_FOGENABLE, FALSE);
    }
    set_state(device, D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE);
    set_state(device, D3DRENDERSTATE_ZENABLE, TRUE);
    set_state(device, D3DRENDERSTATE_ZWRITEENABLE, TRUE);
}

} // namespace

// The texture handle is reset and g_CurrentTexture cleared, so the first texture of the frame is
// always set again.
void setup_view(const float parent[16], const float camera[16], IDirect3DDevice2* device) {
    texcache_ensure_list();
    g_ImDevice = device;
    g_CurrentTexture = nullptr;
    if (device) set_state(device, D3DRENDERSTATE_TEXTUREHANDLE, 0);
    set_viewport_values();
    // The parent's 4x4 is combined with the camera's; the frustum is built from this
    // camera-to-world matrix before the copy is inverted into the view matrix.
    PipelineMatrix cameraToWorld = pipeline_matrix_from_4x4(parent);
    multiply_transform(cameraToWorld, cameraToWorld, camera);
    build_frustum(cameraToWorld);
    for (int k = 0; k < 3; ++k)
        g_CameraPosition[k] = cameraToWorld.t[k];
    // g_CameraMatrix keeps camera-to-world for unproject_at_depth; g_ViewMatrix holds the inverse
    // for project_point.
    g_CameraMatrix = cameraToWorld;
    g_ViewMatrix = cameraToWorld;
    invert_rigid(g_ViewMatrix);
    // Without a device the matrices and planes are still updated, but no render states are set.
    if (!device) return;
    set_specular(0);
    set_frame_states(device);
}

void project_point(const float in[3], float out[4]) {
    float camera[3];
    apply_transform(g_ViewMatrix, in, camera);
    // rhw is 1 over the camera depth: camera point (1, 0, 2) with scale 320 and centre 320 gives x
    // = 320 + 0.5 * 320 = 480.
    float rhw = 1.0f / camera[2];
    out[0] = ViewportState.centreX + camera[0] * rhw * ViewportState.scale;
    // Subtracted because screen y grows downward.
    out[1] = ViewportState.centreY - camera[1] * rhw * ViewportState.scale;
    out[2] = 1.0f - kDepthConstant * rhw;
    out[3] = rhw;
}

void unproject_at_depth(float sx, float sy, float out[3]) {
    // The pixel offset from the centre is used directly as camera x and y at depth 1000, then
    // taken to world space.
    const float offset[3] = {sx - ViewportState.centreX, sy - ViewportState.centreY, 1000.0f};
    apply_transform(g_CameraMatrix, offset, out);
}

// Clears the device, the lit mode and the primitive states, so the next setup_view sets everything
// again.
void forget_pipeline_device() {
    g_ImDevice = nullptr;
    g_LitMode = 0;
    primitive_reset_states();
}
