/*
 * Changes a device's render states and, on destruction, puts back the value each state had before
 * its first change through the guard.
 */
#include "host/rm/render_states.h"

#include "host/base/float_bits.h"

HostRMStateGuard::~HostRMStateGuard() {
    // Latest first, so that a state changed twice ends with its first value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        device_->SetRenderState(it->state, it->value);
}

void HostRMStateGuard::Set(D3DRENDERSTATETYPE state, DWORD value) {
    DWORD current = 0;
    // A state that cannot be read, or already holds value, is neither set nor recorded.
    if (FAILED(device_->GetRenderState(state, &current)) || current == value) return;
    bool known = false;
    for (const Saved& s : saved_)
        known = known || s.state == state;
    // Only a successful first change of a state records the earlier value.
    if (SUCCEEDED(device_->SetRenderState(state, value)) && !known) saved_.push_back({state, current});
}

void HostRMStateGuard::SetFloat(D3DRENDERSTATETYPE state, float value) {
    Set(state, host_base::FloatBits(value));
}
