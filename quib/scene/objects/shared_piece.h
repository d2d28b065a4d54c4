// Pieces a mesh object shares with the instances copied from it: geometry and skin, shadow, animation
// frames, detail frame and list, children list, visual wrappers. Every object that draws or keeps a piece
// holds it, and the last one to let go frees it, so no order of frees among a master and its instances
// reaches freed memory, and an object that replaces a piece lets go only of its own hold.
#pragma once

#include <memory>

// A new holder count, held once; free() runs when the last holder lets go.
template <class Free> std::shared_ptr<void> MakeKeeper(Free free) {
    return std::shared_ptr<void>(nullptr, [free](void*) { free(); });
}

// A held piece, read as a plain pointer. Copying it holds the piece once more.
template <class T> class SharedPiece {
  public:
    SharedPiece() = default;

    operator T*() const { return m_piece; }
    T* operator->() const { return m_piece; }

    // Holds piece, which lives as long as keeper has holders (piece may be part of what keeper frees);
    // lets go of what was held before.
    void Hold(T* piece, std::shared_ptr<void> keeper) {
        m_piece = piece;
        m_keeper = std::move(keeper);
    }
    // Holds piece alone, freed by free(piece) when the last holder lets go. NULL holds nothing.
    template <class Free> void Own(T* piece, Free free) {
        if (piece)
            Hold(piece, MakeKeeper([piece, free] { free(piece); }));
        else
            Drop();
    }
    void Own(T* piece) {
        Own(piece, [](T* p) { delete p; });
    }
    // Lets go; the piece is freed when this was its last holder.
    void Drop() { Hold(nullptr, nullptr); }
    // The holder count of the piece, to hold a part of it with.
    const std::shared_ptr<void>& Keeper() const { return m_keeper; }

  private:
    T* m_piece = nullptr;
    std::shared_ptr<void> m_keeper;
};
