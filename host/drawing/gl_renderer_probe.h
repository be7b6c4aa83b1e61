#pragma once
// Asks OpenGL which renderer this display gives the application.

#include <QString>

// The renderer's name (GL_RENDERER), or empty when no OpenGL context can be made. Needs the
// application object; call it before the first window.
QString probeGlRenderer();
