#pragma once
void start_up();
