// The rendering tests' helpers (a 32-bit canvas read back pixel by pixel, PNG pictures made
// on the spot and the counter of live GDI objects) serve the painting tests of this suite
// too; they are compiled in here from their one source.
#include "render/RenderTestSupport.cpp"
