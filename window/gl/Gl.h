#pragma once
// OpenGL ES 3.0, the API a phone offers; every GL call of the window goes through these headers.
#include <GLES3/gl3.h>
