// User-function actions: "ufunction" calls a user function of the database
// once, in a new variables frame holding its arguments and its "result";
// "op_on_recs" calls one for every record of an id list, after the change
// gate allowed changing them all, and saves each record afterwards.
#pragma once

// Registers the handlers of "ufunction" and "op_on_recs".
void bbInstallUserFunctionActions();
