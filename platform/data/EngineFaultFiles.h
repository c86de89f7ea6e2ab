#pragma once
// The engine's files (databases, journals, copies made by compaction) are written, flushed, truncated
// and deleted through the fault points of platform/base: a wrapper over the engine's own file layer,
// made the default once.
void UseFaultPointFiles();
