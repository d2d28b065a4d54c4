// Chained lists: object lists that know every other list of their kind while they exist, so that an
// object that goes away can leave each list of a kind that holds it. A kind (display lists, visual
// lists, children lists) derives from ChainedList<Kind>, which gives it a chain of its own, and says
// itself what leaving one of its lists means.
//
// The chain runs through the lists themselves, newest first: it costs no allocation, and a list that is
// destroyed at any time (at exit too) leaves it whole. Each kind makes and destroys its lists in the
// engine's own sources, so that there is one chain per kind however the engine is linked.
#pragma once

#include "quib/ptrarray.h"

class MeshObject;

template <class Kind> class ChainedList : public PtrArray<MeshObject> {
  public:
    ChainedList(const ChainedList&) = delete;
    ChainedList& operator=(const ChainedList&) = delete;

  protected:
    // An empty list of slots places, the newest of its kind until it is destroyed.
    explicit ChainedList(int slots) : PtrArray<MeshObject>(slots), m_olderList(g_newestList) {
        if (g_newestList) g_newestList->m_newerList = this;
        g_newestList = this;
    }

    // Takes the list out of its kind's chain.
    ~ChainedList() {
        if (m_newerList)
            m_newerList->m_olderList = m_olderList;
        else
            g_newestList = m_olderList;
        if (m_olderList) m_olderList->m_newerList = m_newerList;
    }

    // Calls visit(list) with every list of this kind that exists, newest first. visit may change the
    // list it is given, but makes and destroys no list of this kind.
    template <class Visit> static void ForEachList(Visit visit) {
        for (ChainedList* list = g_newestList; list; list = list->m_olderList)
            visit(static_cast<Kind&>(*list));
    }

    // Takes every occurrence of object out of every list of this kind (cursors kept in step).
    static void RemoveFromEveryList(MeshObject* object) {
        if (!object) return;
        ForEachList([object](Kind& list) {
            while (list.Find(object))
                list.Remove(object);
        });
    }

  private:
    static inline ChainedList* g_newestList = nullptr; // this kind's chain
    ChainedList* m_newerList = nullptr;
    ChainedList* m_olderList;
};
