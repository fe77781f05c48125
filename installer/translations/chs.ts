<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>安装完成
程序正在启动中。。。</source>
        <translation>安装完成
程序正在启动中。。。</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>安装尚未完成，确实要退出安装?</source>
        <translation>安装尚未完成，确实要退出安装?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>安装未完成</source>
        <translation>安装未完成</translation>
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
        <translation>无法放置卸载程序 %1。</translation>
    </message>
    <message>
        <source>无法写入 %1。</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <source>无法替换 %1：那里有一个文件夹。</source>
        <translation>无法替换 %1：那里有一个文件夹。</translation>
    </message>
    <message>
        <source>无法将 %1 改名为 %2。</source>
        <translation>无法将 %1 改名为 %2。</translation>
    </message>
    <message>
        <source>无法在 %1 中记录安装。</source>
        <translation>无法在 %1 中记录安装。</translation>
    </message>
    <message>
        <source>缺少系统库 %1（由 Debian 软件包 %2 提供）。</source>
        <translation>缺少系统库 %1（由 Debian 软件包 %2 提供）。</translation>
    </message>
    <message>
        <source>安装这些软件包后即可使用本程序：sudo apt-get install %1</source>
        <translation>安装这些软件包后即可使用本程序：sudo apt-get install %1</translation>
    </message>
    <message>
        <source>%1 没有启动：它需要上面的系统库。</source>
        <translation>%1 没有启动：它需要上面的系统库。</translation>
    </message>
    <message>
        <source>%1 不存在或不可执行。</source>
        <translation>%1 不存在或不可执行。</translation>
    </message>
    <message>
        <source>无法启动 %1。</source>
        <translation>无法启动 %1。</translation>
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
        <translation>安装路径:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>安装语言:</source>
        <translation>安装语言:</translation>
    </message>
    <message>
        <source>立即安装</source>
        <translation>立即安装</translation>
    </message>
    <message>
        <source>安装包出错!即将退出。</source>
        <translation>安装包出错!即将退出。</translation>
    </message>
    <message>
        <source>阅读并同意</source>
        <translation>阅读并同意</translation>
    </message>
    <message>
        <source>软件许可协议</source>
        <translation>软件许可协议</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>安装路径“%1”是一个文件，不是文件夹。
请选择一个文件夹。</source>
        <translation>安装路径“%1”是一个文件，不是文件夹。
请选择一个文件夹。</translation>
    </message>
    <message>
        <source>安装路径“%1”不可用。
请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。</source>
        <translation>安装路径“%1”不可用。
请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。</translation>
    </message>
    <message>
        <source>没有找到安装包，无法安装。
请重新下载安装程序。</source>
        <translation>没有找到安装包，无法安装。
请重新下载安装程序。</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续安装</source>
        <translation>检测到 %1 正在运行，是否关闭 %1 并继续安装</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>无法关闭 %1，安装已取消。</source>
        <translation>无法关闭 %1，安装已取消。</translation>
    </message>
    <message>
        <source>
条目：%1</source>
        <translation>
条目：%1</translation>
    </message>
    <message>
        <source>没有找到安装包。</source>
        <translation>没有找到安装包。</translation>
    </message>
    <message>
        <source>安装包已损坏，请重新下载安装程序。</source>
        <translation>安装包已损坏，请重新下载安装程序。</translation>
    </message>
    <message>
        <source>无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。</source>
        <translation>无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。</translation>
    </message>
    <message>
        <source>无法完成安装文件的复制。</source>
        <translation>无法完成安装文件的复制。</translation>
    </message>
    <message>
        <source>安装包中有不安全的条目，已拒绝安装。</source>
        <translation>安装包中有不安全的条目，已拒绝安装。</translation>
    </message>
    <message>
        <source>安装失败，安装路径中的文件可能已部分更改，请重新安装。
%1
(%2)</source>
        <translation>安装失败，安装路径中的文件可能已部分更改，请重新安装。
%1
(%2)</translation>
    </message>
    <message>
        <source>安装失败，原有文件未被改动。
%1
(%2)</source>
        <translation>安装失败，原有文件未被改动。
%1
(%2)</translation>
    </message>
    <message>
        <source>Zorvan数控（占位）</source>
        <translation>Zorvan数控（占位）</translation>
    </message>
    <message>
        <source>无法解压 script.zip，安装程序即将退出。
(%1)</source>
        <translation>无法解压 script.zip，安装程序即将退出。
(%1)</translation>
    </message>
    <message>
        <source>无法生成安装包，无法安装。
(%1)</source>
        <translation>无法生成安装包，无法安装。
(%1)</translation>
    </message>
</context>
<context>
    <name>ZVUninstall</name>
    <message>
        <source>卸载</source>
        <translation>卸载</translation>
    </message>
    <message>
        <source>没有找到 %1 的安装记录，无法卸载。</source>
        <translation>没有找到 %1 的安装记录，无法卸载。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续卸载</source>
        <translation>检测到 %1 正在运行，是否关闭 %1 并继续卸载</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>无法关闭 %1，卸载已取消。</source>
        <translation>无法关闭 %1，卸载已取消。</translation>
    </message>
    <message>
        <source>%1 已卸载。</source>
        <translation>%1 已卸载。</translation>
    </message>
    <message>
        <source>……（另有 %1 项）</source>
        <translation>……（另有 %1 项）</translation>
    </message>
    <message>
        <source>确定要卸载 %1 吗？
将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。</source>
        <translation>确定要卸载 %1 吗？
将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。</translation>
    </message>
    <message>
        <source>%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：
%2</source>
        <translation>%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：
%2</translation>
    </message>
</context>
<context>
    <name>dkWidget</name>
    <message>
        <source>Zorvan数控软件许可使用协议</source>
        <translation>Zorvan数控软件许可使用协议</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>&lt;h3&gt;【占位文本】软件许可使用协议&lt;/h3&gt;&lt;p&gt;本页为占位文本：正式的许可协议正文由软件制造商提供，发布前替换。&lt;/p&gt;&lt;p&gt;1. 本软件仅授权在用户自己的车间网络中安装和使用。&lt;/p&gt;&lt;p&gt;2. 未经许可，不得对本软件进行出租、出售或再分发。&lt;/p&gt;&lt;p&gt;3. 本软件按现状提供；制造商对使用本软件造成的间接损失不承担责任。&lt;/p&gt;&lt;p&gt;4. 安装即表示您已阅读并同意本协议的全部条款。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;【占位文本】软件许可使用协议&lt;/h3&gt;&lt;p&gt;本页为占位文本：正式的许可协议正文由软件制造商提供，发布前替换。&lt;/p&gt;&lt;p&gt;1. 本软件仅授权在用户自己的车间网络中安装和使用。&lt;/p&gt;&lt;p&gt;2. 未经许可，不得对本软件进行出租、出售或再分发。&lt;/p&gt;&lt;p&gt;3. 本软件按现状提供；制造商对使用本软件造成的间接损失不承担责任。&lt;/p&gt;&lt;p&gt;4. 安装即表示您已阅读并同意本协议的全部条款。&lt;/p&gt;</translation>
    </message>
</context>
</TS>