// Children lists: the objects a mesh object draws before itself and deletes with itself when it made the
// list. An instance shares its master's list (the master's own), or makes one of its own when its master
// had none. A child freed before its parent leaves every list that holds it (object_list.h): no parent
// draws or deletes it again.
#pragma once

#include "quib/scene/objects/object_list.h"

class ChildList : public ObjectList {
  public:
    // An empty list.
    ChildList();
    // The children stay (DeleteChildren deletes them).
    ~ChildList() override;

    // The objects that free the list with themselves: its maker, and when an instance made it, every
    // instance copied from a holder. A master's list has the master alone; its instances borrow it.
    // AddHolder counts one more; DropHolder counts one fewer and is true when none is left.
    void AddHolder() { ++m_holders; }
    bool DropHolder() { return --m_holders == 0; }

    // Deletes every child once and empties the list. A child's destructor takes it out of every list,
    // this one too, so a child listed twice, or one that a child deleted before it took along, is not
    // reached again.
    void DeleteChildren();

  private:
    int m_holders = 1;
};
