#include "Platform/AppResources.h"

#include <QtGlobal>

// The resources of a static library are registered by hand.
void InitAppResources() {
    Q_INIT_RESOURCE(durovia);
}
