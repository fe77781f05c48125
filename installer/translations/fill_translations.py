#!/usr/bin/env python3
"""Fills the installer's .ts files from the tables below (run after lupdate).

chs.ts repeats the simplified-Chinese sources; cht.ts and en.ts carry the
traditional-Chinese and English texts. Sources missing here are reported.
"""
import os
import sys
import xml.etree.ElementTree as ET

LICENCE_CHT = ("<h3>【佔位文字】軟體授權使用協議</h3>"
               "<p>本頁為佔位文字：正式的授權協議正文由軟體製造商提供，發佈前替換。</p>"
               "<p>1. 本軟體僅授權在使用者自己的車間網路中安裝和使用。</p>"
               "<p>2. 未經許可，不得對本軟體進行出租、出售或再散佈。</p>"
               "<p>3. 本軟體按現狀提供；製造商對使用本軟體造成的間接損失不承擔責任。</p>"
               "<p>4. 安裝即表示您已閱讀並同意本協議的全部條款。</p>")
LICENCE_EN = ("<h3>[Placeholder] Software licence agreement</h3>"
              "<p>This page is placeholder text: the maker supplies the real agreement before release.</p>"
              "<p>1. The software is licensed for installation and use in the user's own workshop network only.</p>"
              "<p>2. It may not be rented, sold or redistributed without permission.</p>"
              "<p>3. The software is provided as is; the maker is not liable for indirect damage from its use.</p>"
              "<p>4. Installing it means that you have read and accepted all terms of this agreement.</p>")

TABLE = {
    "安装完成\n程序正在启动中。。。": ("安裝完成\n程式正在啟動中。。。", "Installation complete\nStarting the program..."),
    "安装未完成": ("安裝未完成", "Installation not complete"),
    "提示": ("提示", "Notice"),
    "安装尚未完成，确实要退出安装?": ("安裝尚未完成，確定要結束安裝?", "The installation is not finished. Quit anyway?"),
    "确定": ("確定", "OK"),
    "取消": ("取消", "Cancel"),
    "Form": ("Form", "Form"),
    "安装路径:": ("安裝路徑:", "Install folder:"),
    "浏览": ("瀏覽", "Browse"),
    "安装语言:": ("安裝語言:", "Language:"),
    "立即安装": ("立即安裝", "Install now"),
    "安装包出错!即将退出。": ("安裝套件出錯!即將結束。", "The installation package is faulty. The installer will quit."),
    "阅读并同意": ("閱讀並同意", "I have read and accept the "),
    "软件许可协议": ("軟體授權協議", "software licence agreement"),
    "检测到 %1 正在运行，是否关闭 %1 并继续安装": ("偵測到 %1 正在執行，是否關閉 %1 並繼續安裝",
                                           "%1 is running. Close %1 and continue the installation?"),
    "无法关闭 %1，安装已取消。": ("無法關閉 %1，安裝已取消。", "%1 could not be closed; the installation was cancelled."),
    "没有找到安装包。": ("沒有找到安裝套件。", "The installation package was not found."),
    "安装包已损坏，请重新下载安装程序。": ("安裝套件已損壞，請重新下載安裝程式。",
                                "The installation package is damaged. Please download the installer again."),
    "无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。": (
        "無法寫入安裝路徑（沒有權限或磁碟已滿），請選擇其他資料夾。",
        "The install folder cannot be written (no permission or the disk is full). Please choose another folder."),
    "无法完成安装文件的复制。": ("無法完成安裝檔案的複製。", "The files could not be copied."),
    "安装包中有不安全的条目，已拒绝安装。": ("安裝套件中有不安全的項目，已拒絕安裝。",
                                  "The package holds an unsafe entry; the installation was refused."),
    "Zorvan数控（占位）": ("Zorvan數控（佔位）", "Zorvan CNC (placeholder)"),
    "Zorvan数控软件许可使用协议": ("Zorvan數控軟體授權使用協議", "Zorvan CNC software licence agreement"),
    "拒绝": ("拒絕", "Decline"),
    "同意": ("同意", "Accept"),
    "安装路径“%1”不可用。\n请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。": (
        "安裝路徑「%1」無法使用。\n請選擇一個新的資料夾，不要選擇根目錄、主目錄或系統資料夾。",
        "The install folder \"%1\" cannot be used.\nPlease choose a new folder, not the root, the home folder or a system folder."),
    "没有找到安装包，无法安装。\n请重新下载安装程序。": ("沒有找到安裝套件，無法安裝。\n請重新下載安裝程式。",
                                      "The installation package was not found.\nPlease download the installer again."),
    "\n条目：%1": ("\n項目：%1", "\nEntry: %1"),
    "安装失败，原有文件未被改动。\n%1\n(%2)": ("安裝失敗，原有檔案未被更動。\n%1\n(%2)",
                                     "The installation failed; nothing was changed.\n%1\n(%2)"),
    "缺少系统库 %1（由 Debian 软件包 %2 提供）。": ("缺少系統程式庫 %1（由 Debian 套件 %2 提供）。",
                                         "The system library %1 is missing (the Debian package %2 brings it)."),
    "安装这些软件包后即可使用本程序：sudo apt-get install %1": (
        "安裝這些套件後即可使用本程式：sudo apt-get install %1",
        "Install these packages and the program can be used: sudo apt-get install %1"),
    "%1 没有启动：它需要上面的系统库。": ("%1 沒有啟動：它需要上面的系統程式庫。",
                                "%1 was not started: it needs the libraries above."),
    "%1 不存在或不可执行。": ("%1 不存在或無法執行。", "%1 is missing or not executable."),
    "无法启动 %1。": ("無法啟動 %1。", "%1 could not be started."),
    "无法写入 %1。": ("無法寫入 %1。", "%1 could not be written."),
    "无法在 %1 中记录安装。": ("無法在 %1 中記錄安裝。", "The installation could not be recorded in %1."),
    "无法将 %1 改名为 %2。": ("無法將 %1 改名為 %2。", "%1 could not be renamed to %2."),
    "无法放置卸载程序 %1。": ("無法放置解除安裝程式 %1。", "The uninstaller %1 could not be put in place."),
    "无法替换 %1：那里有一个文件夹。": ("無法取代 %1：那裡有一個資料夾。", "%1 could not be replaced: a folder is in its place."),
    "安装路径“%1”是一个文件，不是文件夹。\n请选择一个文件夹。": (
        "安裝路徑「%1」是一個檔案，不是資料夾。\n請選擇一個資料夾。",
        "The install folder \"%1\" is a file, not a folder.\nPlease choose a folder."),
    "安装失败，安装路径中的文件可能已部分更改，请重新安装。\n%1\n(%2)": (
        "安裝失敗，安裝路徑中的檔案可能已部分更動，請重新安裝。\n%1\n(%2)",
        "The installation failed; some files in the install folder may already have been changed. "
        "Please install again.\n%1\n(%2)"),
    "无法生成安装包，无法安装。\n(%1)": ("無法產生安裝套件，無法安裝。\n(%1)",
                                   "The installation package could not be made; nothing can be installed.\n(%1)"),
    "无法解压 script.zip，安装程序即将退出。\n(%1)": ("無法解壓縮 script.zip，安裝程式即將結束。\n(%1)",
                                             "script.zip cannot be unpacked. The installer will quit.\n(%1)"),
    "卸载": ("解除安裝", "Uninstall"),
    "没有找到 %1 的安装记录，无法卸载。": ("找不到 %1 的安裝記錄，無法解除安裝。",
                                  "No installation record was found for %1; nothing can be uninstalled."),
    "确定要卸载 %1 吗？\n将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。": (
        "確定要解除安裝 %1 嗎？\n將刪除 %2 中安裝的檔案，以及桌面和應用程式選單中的捷徑。",
        "Uninstall %1?\nThe files installed in %2 and the desktop and application menu entries will be removed."),
    "检测到 %1 正在运行，是否关闭 %1 并继续卸载": ("偵測到 %1 正在執行，是否關閉 %1 並繼續解除安裝",
                                           "%1 is running. Close %1 and continue uninstalling?"),
    "无法关闭 %1，卸载已取消。": ("無法關閉 %1，已取消解除安裝。", "%1 could not be closed; nothing was uninstalled."),
    "%1 已卸载。": ("%1 已解除安裝。", "%1 has been uninstalled."),
    "%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：\n%2": (
        "%1 已解除安裝。以下內容不是安裝時加入的、安裝後被修改過或無法刪除，已保留：\n%2",
        "%1 has been uninstalled. These were not added by the installation, were changed after it or could not "
        "be removed, and were kept:\n%2"),
    "……（另有 %1 项）": ("……（另有 %1 項）", "... (%1 more)"),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    missing = set()
    for code, column in (("chs", None), ("cht", 0), ("en", 1)):
        path = os.path.join(here, code + ".ts")
        tree = ET.parse(path)
        root = tree.getroot()
        root.set("language", {"chs": "zh_CN", "cht": "zh_TW", "en": "en"}[code])
        for message in root.iter("message"):
            source = message.find("source").text or ""
            translation = message.find("translation")
            if source.startswith("<h3>"):
                text = {None: source, 0: LICENCE_CHT, 1: LICENCE_EN}[column]
            elif source in TABLE:
                text = source if column is None else TABLE[source][column]
            else:
                missing.add(source)
                continue
            translation.text = text
            translation.attrib.pop("type", None)
        tree.write(path, encoding="utf-8", xml_declaration=True)
    for m in sorted(missing):
        print("no translation for:", repr(m), file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
