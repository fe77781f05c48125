<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>安装完成
程序正在启动中。。。</source>
        <translation>Installation complete
Starting the program...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>安装尚未完成，确实要退出安装?</source>
        <translation>The installation is not finished. Quit anyway?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>安装未完成</source>
        <translation>Installation not complete</translation>
    </message>
</context>
<context>
    <name>ZVBackgroundWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVInstallSteps</name>
    <message>
        <source>无法放置卸载程序 %1。</source>
        <translation>The uninstaller %1 could not be put in place.</translation>
    </message>
    <message>
        <source>无法写入 %1。</source>
        <translation>%1 could not be written.</translation>
    </message>
    <message>
        <source>无法替换 %1：那里有一个文件夹。</source>
        <translation>%1 could not be replaced: a folder is in its place.</translation>
    </message>
    <message>
        <source>无法将 %1 改名为 %2。</source>
        <translation>%1 could not be renamed to %2.</translation>
    </message>
    <message>
        <source>无法在 %1 中记录安装。</source>
        <translation>The installation could not be recorded in %1.</translation>
    </message>
    <message>
        <source>缺少系统库 %1（由 Debian 软件包 %2 提供）。</source>
        <translation>The system library %1 is missing (the Debian package %2 brings it).</translation>
    </message>
    <message>
        <source>安装这些软件包后即可使用本程序：sudo apt-get install %1</source>
        <translation>Install these packages and the program can be used: sudo apt-get install %1</translation>
    </message>
    <message>
        <source>%1 没有启动：它需要上面的系统库。</source>
        <translation>%1 was not started: it needs the libraries above.</translation>
    </message>
    <message>
        <source>%1 不存在或不可执行。</source>
        <translation>%1 is missing or not executable.</translation>
    </message>
    <message>
        <source>无法启动 %1。</source>
        <translation>%1 could not be started.</translation>
    </message>
</context>
<context>
    <name>ZVOptionWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>安装路径:</source>
        <translation>Install folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>安装语言:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>立即安装</source>
        <translation>Install now</translation>
    </message>
    <message>
        <source>安装包出错!即将退出。</source>
        <translation>The installation package is faulty. The installer will quit.</translation>
    </message>
    <message>
        <source>阅读并同意</source>
        <translation>I have read and accept the </translation>
    </message>
    <message>
        <source>软件许可协议</source>
        <translation>software licence agreement</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>安装路径“%1”是一个文件，不是文件夹。
请选择一个文件夹。</source>
        <translation>The install folder "%1" is a file, not a folder.
Please choose a folder.</translation>
    </message>
    <message>
        <source>安装路径“%1”不可用。
请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。</source>
        <translation>The install folder "%1" cannot be used.
Please choose a new folder, not the root, the home folder or a system folder.</translation>
    </message>
    <message>
        <source>没有找到安装包，无法安装。
请重新下载安装程序。</source>
        <translation>The installation package was not found.
Please download the installer again.</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续安装</source>
        <translation>%1 is running. Close %1 and continue the installation?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>无法关闭 %1，安装已取消。</source>
        <translation>%1 could not be closed; the installation was cancelled.</translation>
    </message>
    <message>
        <source>
条目：%1</source>
        <translation>
Entry: %1</translation>
    </message>
    <message>
        <source>没有找到安装包。</source>
        <translation>The installation package was not found.</translation>
    </message>
    <message>
        <source>安装包已损坏，请重新下载安装程序。</source>
        <translation>The installation package is damaged. Please download the installer again.</translation>
    </message>
    <message>
        <source>无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。</source>
        <translation>The install folder cannot be written (no permission or the disk is full). Please choose another folder.</translation>
    </message>
    <message>
        <source>无法完成安装文件的复制。</source>
        <translation>The files could not be copied.</translation>
    </message>
    <message>
        <source>安装包中有不安全的条目，已拒绝安装。</source>
        <translation>The package holds an unsafe entry; the installation was refused.</translation>
    </message>
    <message>
        <source>安装失败，安装路径中的文件可能已部分更改，请重新安装。
%1
(%2)</source>
        <translation>The installation failed; some files in the install folder may already have been changed. Please install again.
%1
(%2)</translation>
    </message>
    <message>
        <source>安装失败，原有文件未被改动。
%1
(%2)</source>
        <translation>The installation failed; nothing was changed.
%1
(%2)</translation>
    </message>
    <message>
        <source>Zorvan数控（占位）</source>
        <translation>Zorvan CNC (placeholder)</translation>
    </message>
    <message>
        <source>无法解压 script.zip，安装程序即将退出。
(%1)</source>
        <translation>script.zip cannot be unpacked. The installer will quit.
(%1)</translation>
    </message>
    <message>
        <source>无法生成安装包，无法安装。
(%1)</source>
        <translation>The installation package could not be made; nothing can be installed.
(%1)</translation>
    </message>
</context>
<context>
    <name>ZVUninstall</name>
    <message>
        <source>卸载</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>没有找到 %1 的安装记录，无法卸载。</source>
        <translation>No installation record was found for %1; nothing can be uninstalled.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续卸载</source>
        <translation>%1 is running. Close %1 and continue uninstalling?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>无法关闭 %1，卸载已取消。</source>
        <translation>%1 could not be closed; nothing was uninstalled.</translation>
    </message>
    <message>
        <source>%1 已卸载。</source>
        <translation>%1 has been uninstalled.</translation>
    </message>
    <message>
        <source>……（另有 %1 项）</source>
        <translation>... (%1 more)</translation>
    </message>
    <message>
        <source>确定要卸载 %1 吗？
将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。</source>
        <translation>Uninstall %1?
The files installed in %2 and the desktop and application menu entries will be removed.</translation>
    </message>
    <message>
        <source>%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：
%2</source>
        <translation>%1 has been uninstalled. These were not added by the installation, were changed after it or could not be removed, and were kept:
%2</translation>
    </message>
</context>
<context>
    <name>dkWidget</name>
    <message>
        <source>Zorvan数控软件许可使用协议</source>
        <translation>Zorvan CNC software licence agreement</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>&lt;h3&gt;【占位文本】软件许可使用协议&lt;/h3&gt;&lt;p&gt;本页为占位文本：正式的许可协议正文由软件制造商提供，发布前替换。&lt;/p&gt;&lt;p&gt;1. 本软件仅授权在用户自己的车间网络中安装和使用。&lt;/p&gt;&lt;p&gt;2. 未经许可，不得对本软件进行出租、出售或再分发。&lt;/p&gt;&lt;p&gt;3. 本软件按现状提供；制造商对使用本软件造成的间接损失不承担责任。&lt;/p&gt;&lt;p&gt;4. 安装即表示您已阅读并同意本协议的全部条款。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;[Placeholder] Software licence agreement&lt;/h3&gt;&lt;p&gt;This page is placeholder text: the maker supplies the real agreement before release.&lt;/p&gt;&lt;p&gt;1. The software is licensed for installation and use in the user's own workshop network only.&lt;/p&gt;&lt;p&gt;2. It may not be rented, sold or redistributed without permission.&lt;/p&gt;&lt;p&gt;3. The software is provided as is; the maker is not liable for indirect damage from its use.&lt;/p&gt;&lt;p&gt;4. Installing it means that you have read and accepted all terms of this agreement.&lt;/p&gt;</translation>
    </message>
</context>
</TS>