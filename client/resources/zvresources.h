// Registers the client's compiled-in images (":/image/images/..."). Safe to
// call from any thread and any number of times; only the first call works.
#pragma once

void zvInitResources();
