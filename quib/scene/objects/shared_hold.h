// What a mesh object shares with the instances copied from it: geometry and skin, shadow, animation
// frames, detail frame and list, children list, visual wrappers. Every object that draws or keeps a share
// holds it, and the last one to let go frees it, so no order of frees among a master and its instances
// reaches freed memory, and an object that replaces a share lets go only of its own hold.
#pragma once

#include <memory>

// A new holder count, held once; free() runs when the last holder lets go.
template <class Free> std::shared_ptr<void> MakeKeeper(Free free) {
    return std::shared_ptr<void>(nullptr, [free](void*) { free(); });
}

// A held share, read as a plain pointer. Copying it holds the share once more.
template <class T> class SharedHold {
  public:
    SharedHold() = default;

    operator T*() const { return m_held; }
    T* operator->() const { return m_held; }

    // Holds share, which lives as long as keeper has holders (share may be part of what keeper frees);
    // lets go of what was held before.
    void Hold(T* share, std::shared_ptr<void> keeper) {
        m_held = share;
        m_keeper = std::move(keeper);
    }
    // Holds share alone, freed by free(share) when the last holder lets go. NULL holds nothing.
    template <class Free> void Own(T* share, Free free) {
        if (share)
            Hold(share, MakeKeeper([share, free] { free(share); }));
        else
            Drop();
    }
    void Own(T* share) {
        Own(share, [](T* p) { delete p; });
    }
    // Lets go; the share is freed when this was its last holder.
    void Drop() { Hold(nullptr, nullptr); }
    // The holder count of the share, to hold what belongs to it with.
    const std::shared_ptr<void>& Keeper() const { return m_keeper; }

  private:
    T* m_held = nullptr;
    std::shared_ptr<void> m_keeper;
};
