// Registration of the import/export window: the folder commands' outside-
// database hooks and the preset choice of the parameter picker (kinds 106
// import presets, 107 export presets).
#pragma once

void ieInstallImportWindow();
