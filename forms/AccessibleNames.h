#pragma once

// Gives the controls of the seven windows their Russian names for a screen reader
// (controls with a caption of their own keep it as their name), and starts keeping the
// number strip's states current. Called once the window set exists.
void NameControls();
