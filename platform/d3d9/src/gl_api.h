// OpenGL with every entry point of the compatibility profile declared; the system's
// GL library exports them all.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
