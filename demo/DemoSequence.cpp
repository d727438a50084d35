#include "DemoSequence.h"

int demoSequence(StatusFlags* status)
{
    Engine* engine = Engine::current();
    engine->clock().reset();
    while (status->load() == 0) {
        engine->clear(3);
        engine->present();
    }
    return 0;
}
