/*
 * A table of render states, indexed directly by the state's enumeration value and filled with
 * defaults on construction, backs the state calls the rasterizer's setup reads. Set stores a value
 * only when the state lies in the known range and, for states with an enumeration, the value is
 * one of its members. Get checks the range and the output pointer. FloatValue reads the stored
 * bits back as a float, which is how the fog start, end and density states are kept.
 */
#include "host/d3d/render_states.h"

#include <cstring>

#include "host/base/float_bits.h"

namespace {

// Known states run from D3DRENDERSTATE_TEXTUREHANDLE up to but not including kD3DRenderStateEnd;
// Set and Get use this check before indexing values_.
bool IsKnown(D3DRENDERSTATETYPE state) {
    return state >= D3DRENDERSTATE_TEXTUREHANDLE && state < kD3DRenderStateEnd;
}

// Whether value belongs to the enumeration the state takes (states without one accept anything).
bool AcceptsValue(D3DRENDERSTATETYPE state, DWORD value) {
    switch (state) {
    case D3DRENDERSTATE_SHADEMODE: return value == D3DSHADE_FLAT || value == D3DSHADE_GOURAUD;
    case D3DRENDERSTATE_TEXTUREMAG:
    case D3DRENDERSTATE_TEXTUREMIN: return value == D3DFILTER_NEAREST || value == D3DFILTER_LINEAR;
    case D3DRENDERSTATE_TEXTUREMAPBLEND: return value == D3DTBLEND_DECAL || value == D3DTBLEND_MODULATE;
    case D3DRENDERSTATE_SRCBLEND:
    // Ranged cases accept every value between their two ends, so they rely on the enumerators in
    // between being consecutive.
    case D3DRENDERSTATE_DESTBLEND: return value >= D3DBLEND_ZERO && value <= D3DBLEND_BOTHINVSRCALPHA;
    case D3DRENDERSTATE_FOGTABLEMODE: return value == D3DFOG_NONE || value == D3DFOG_LINEAR;
    case D3DRENDERSTATE_CULLMODE: return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRENDERSTATE_ZFUNC: return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
    case D3DRENDERSTATE_TEXTUREADDRESS: return value >= D3DTADDRESS_WRAP && value <= D3DTADDRESS_CLAMP;
    case D3DRENDERSTATE_FILLMODE: return value >= D3DFILL_POINT && value <= D3DFILL_SOLID;
    default: return true;
    }
}

} // namespace

HostRenderStates::HostRenderStates() {
    // Zeroing first means every known state not set below reads back as 0.
    std::memset(values_, 0, sizeof(values_));
    values_[D3DRENDERSTATE_TEXTUREHANDLE] = 0;
    values_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = FALSE;
    values_[D3DRENDERSTATE_ZENABLE] = FALSE;
    values_[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    values_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    values_[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    values_[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
    values_[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
    values_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    values_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    values_[D3DRENDERSTATE_ALPHABLENDENABLE] = FALSE;
    values_[D3DRENDERSTATE_COLORKEYENABLE] = FALSE;
    values_[D3DRENDERSTATE_SPECULARENABLE] = FALSE;
    values_[D3DRENDERSTATE_FOGENABLE] = FALSE;
    values_[D3DRENDERSTATE_FOGCOLOR] = 0;
    values_[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_NONE;
    // Float states hold the float's bit pattern in the DWORD, so the default fog range is 0 to 1
    // once FloatValue reads it back.
    values_[D3DRENDERSTATE_FOGTABLESTART] = host_base::FloatBits(0.0f);
    values_[D3DRENDERSTATE_FOGTABLEEND] = host_base::FloatBits(1.0f);
    values_[D3DRENDERSTATE_FOGTABLEDENSITY] = host_base::FloatBits(1.0f);
    values_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    values_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    values_[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
    values_[D3DRENDERSTATE_LASTPIXEL] = TRUE;
    values_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    values_[D3DRENDERSTATE_ALPHATESTENABLE] = FALSE;
    values_[D3DRENDERSTATE_DITHERENABLE] = FALSE;
}

HRESULT HostRenderStates::Set(D3DRENDERSTATETYPE state, DWORD value) {
    // A rejected call leaves the stored value unchanged.
    if (!IsKnown(state) || !AcceptsValue(state, value)) return DDERR_INVALIDPARAMS;
    values_[state] = value;
    return D3D_OK;
}

// No range check is made here, so the caller must pass a known state.
float HostRenderStates::FloatValue(D3DRENDERSTATETYPE state) const {
    return host_base::FloatFromBits(values_[state]);
}

HRESULT HostRenderStates::Get(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (!IsKnown(state) || !value) return DDERR_INVALIDPARAMS;
    *value = values_[state];
    return D3D_OK;
}
