// The control layer's library; its modules are the other files of this folder.
