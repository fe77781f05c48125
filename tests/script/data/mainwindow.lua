-- A main window built from a script: menu bar, tool bar, dock, status bar
-- and a central label. Run it with zvs_console; closing the window (or
-- File > Quit) ends the console.
window = zv.new(zv.meta.QMainWindow)
window.windowTitle = "Script host sample"
window.minimumWidth = 640
window.minimumHeight = 400

local bar = zv.new(zv.meta.QMenuBar)
zv.ui.attach(window, bar)
local file = zv.ui.menu.add_menu(bar, "File", "fileMenu")
local quit = zv.ui.menu.add_action(file, "Quit", "quitAction")
quit:connect("triggered(bool)", function() window:close() end)
local help = zv.ui.menu.add_menu(bar, "Help", "helpMenu")
zv.ui.menu.add_action(help, "About", "aboutAction")

local tools = zv.new(zv.meta.QToolBar)
tools.windowTitle = "Tools"
zv.ui.attach(window, tools)
zv.ui.menu.add_action(tools, "Run", "runAction")
zv.ui.menu.add_separator(tools)
zv.ui.menu.add_action(tools, "Stop", "stopAction")

local dock = zv.new(zv.meta.QDockWidget)
dock.windowTitle = "Machines"
-- A dock is as wide as its content and elides a longer title: leave room
-- for the title and its two buttons whatever the font.
dock.minimumWidth = 200
local list = zv.new(zv.meta.QLabel)
list.text = "M-01  running\nM-02  idle\nM-03  stopped"
zv.ui.attach(dock, list)
zv.ui.attach(window, dock)

local status = zv.new(zv.meta.QStatusBar)
zv.ui.attach(window, status)
status:showMessage("Ready")

local label = zv.new(zv.meta.QLabel)
label.objectName = "centralLabel"
label.text = "Hello from Lua"
zv.ui.attach(window, label)

window:show()
