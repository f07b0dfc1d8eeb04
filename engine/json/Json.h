#pragma once
// The whole JSON toolkit: values, parsing, error places, checked reads, writing.
#include "engine/json/JsonParse.h"
#include "engine/json/JsonPath.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"
