#pragma once

class QRecursiveMutex;

// Serialises the windowed highlight and memo queries of the background loaders.
// Never destroyed: loads may still be running while the process exits.
QRecursiveMutex *recordReadMutex();
