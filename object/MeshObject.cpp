#include "object/MeshObject.h"

namespace object {

MeshObject::~MeshObject() { release(); }

void MeshObject::release()
{
    triangles = {};
    points = {};
    morphPoints = {};
    itemName = {};
    if (displayList != 0) {
        glDeleteLists(displayList, 1);
        displayList = 0;
        listDirty = true;
    }
}

}  // namespace object
