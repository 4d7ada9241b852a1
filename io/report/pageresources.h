#pragma once

// The report and word-cloud pages live in resource objects that a static link would drop
// unless something refers to them; this registers both once.
namespace PageResources {
void ensureRegistered();
}
