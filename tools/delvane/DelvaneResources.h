#pragma once
// The record editor's menu, accelerator keys, toolbar images, command prompts and About box.
void RegisterDelvaneResources();
