// Giving actions and menu items their hints from their captions.
#pragma once

class QObject;

namespace ov {

// For every action below owner (menu items are actions too) whose hint (status tip) is
// empty: its caption with every "&" removed becomes its hint, in the status tip and the
// tool tip. Tool bars show their tool tips already.
void FillHintsFromCaptions(QObject* owner);

}  // namespace ov
