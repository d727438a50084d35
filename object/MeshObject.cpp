#include "object/MeshObject.h"

#include "gl/Gl.h"

namespace object {

MeshObject::~MeshObject() { release(); }

void MeshObject::release()
{
    triangles = {};
    points = {};
    morphPoints = {};
    itemName = {};
    if (displayList != 0) {
        gl::DeleteLists(displayList, 1);
        displayList = 0;
        listDirty = true;
    }
}

}  // namespace object
