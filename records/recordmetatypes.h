#pragma once

// Registers the record types and their lists with the meta-type system, so they travel
// in variants, queued signals and QML. Safe to call more than once, from any thread.
void registerRecordMetaTypes();
