// Display lists: the ordered object lists the display-list render path draws. A list handle of the flat
// interface is a DisplayList*; the list never owns its objects. An object that goes away leaves every
// display list that holds it (object_list.h): no list draws a freed object.
#pragma once

#include "quib/scene/objects/object_list.h"

class DisplayList : public ObjectList {
  public:
    // An empty list with room for slots objects.
    explicit DisplayList(int slots = 1);
    // The objects stay.
    ~DisplayList() override;
};
