#pragma once
// The model's closed vocabularies in one include.

#include "model/Diseases.h"
#include "model/HeaderKeywords.h"
#include "model/Persons.h"
#include "model/RiskFactors.h"
#include "model/RiskKinds.h"
