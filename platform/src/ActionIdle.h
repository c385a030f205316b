// Private to the layer: the idle-time update of the action lists, run by the application.
#pragma once

// Updates every action of every list that is not on a hidden form; each list's failure goes to
// Application->HandleException and the other lists still update.
void UpdateActionListsAtIdle();
