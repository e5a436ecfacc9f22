// The canonical dump of documents lives with the model's tests, which use it too.
#pragma once

#include "tests/engine/model/document_dump.h"
