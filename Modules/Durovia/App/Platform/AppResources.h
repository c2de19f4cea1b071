// The pictures of the windows live in Qt resources of this static library.
#pragma once

// Registers the library's resources; calling it again does no harm. It lives
// outside the namespace because Q_INIT_RESOURCE must.
void InitAppResources();
