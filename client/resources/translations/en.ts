<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DKFileDockPage</name>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
</context>
<context>
    <name>DKGroupManagementDlg</name>
    <message>
        <source>分组管理</source>
        <translation>Groups</translation>
    </message>
</context>
<context>
    <name>DKProgressBar</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DKRemotePage</name>
    <message>
        <source>远程监控</source>
        <translation>Remote view</translation>
    </message>
</context>
<context>
    <name>DKSwitchBtn</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>无法连接服务器,账号或密码错误。</source>
        <translation>Cannot connect to the server: wrong account or password.</translation>
    </message>
    <message>
        <source>该账号在其他地方进行登录</source>
        <translation>This account has logged in somewhere else.</translation>
    </message>
    <message>
        <source>用户权限变化</source>
        <translation>The user's rights have changed.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>连接服务器失败。</source>
        <translation>Connecting to the server failed.</translation>
    </message>
    <message>
        <source>无法连接服务器, %1秒后自动重连。</source>
        <translation>Cannot connect to the server; retrying in %1 s.</translation>
    </message>
    <message>
        <source>正在重连……</source>
        <translation>Reconnecting…</translation>
    </message>
</context>
<context>
    <name>OEEPlanShutSettingPage</name>
    <message>
        <source>计划停机项设置</source>
        <translation>Planned stop items</translation>
    </message>
</context>
<context>
    <name>OEEPlanWorkTimeSettingPage</name>
    <message>
        <source>计划上下班时间设置</source>
        <translation>Planned working hours</translation>
    </message>
</context>
<context>
    <name>QDealCenter</name>
    <message>
        <source>编辑非计划停机项</source>
        <translation>Editing unplanned stop items</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>删除设备失败。</source>
        <translation>Deleting the machines failed.</translation>
    </message>
    <message>
        <source>删除用户失败。</source>
        <translation>Deleting the users failed.</translation>
    </message>
    <message>
        <source>用户移至其他分组失败。</source>
        <translation>Moving the users to another group failed.</translation>
    </message>
    <message>
        <source>编辑用户失败。</source>
        <translation>Editing the user failed.</translation>
    </message>
    <message>
        <source>更新用户权限失败。</source>
        <translation>Updating the user's rights failed.</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>端口 %1
进程 %2
路径 %3
命令行 %4</source>
        <translation>Port %1
Process %2
Path %3
Command line %4</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZVCustomTitle</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVCustomTreeView</name>
    <message>
        <source>[在线]</source>
        <translation>[Online]</translation>
    </message>
    <message>
        <source>[工作]</source>
        <translation>[Working]</translation>
    </message>
    <message>
        <source>[异常]</source>
        <translation>[Abnormal]</translation>
    </message>
    <message>
        <source>[离线]</source>
        <translation>[Offline]</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Machines</translation>
    </message>
</context>
<context>
    <name>ZVDateTimeWidget</name>
    <message>
        <source>prev</source>
        <translation>prev</translation>
    </message>
    <message>
        <source>month</source>
        <translation>month</translation>
    </message>
    <message>
        <source>year</source>
        <translation>year</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>today</source>
        <translation>today</translation>
    </message>
    <message>
        <source>next</source>
        <translation>next</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>weekend</source>
        <translation>weekend</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>workday</source>
        <translation>workday</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>confirm</translation>
    </message>
</context>
<context>
    <name>ZVDockTitle</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVFramelessDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>ZVFramelessWidget</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVItemSelectDlg</name>
    <message>
        <source>选择设备</source>
        <translation>Select machines</translation>
    </message>
    <message>
        <source>选择用户</source>
        <translation>Select users</translation>
    </message>
    <message>
        <source>选择操作员</source>
        <translation>Select operators</translation>
    </message>
</context>
<context>
    <name>ZVLogPage</name>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
</context>
<context>
    <name>ZVMacDataPage</name>
    <message>
        <source>数据统计</source>
        <translation>Machine data</translation>
    </message>
</context>
<context>
    <name>ZVMacPlanDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>搜索下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>从头搜索</source>
        <translation>Find from the start</translation>
    </message>
    <message>
        <source>设置全部</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine name</translation>
    </message>
    <message>
        <source>计划数</source>
        <translation>Planned count</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ZVOEEWidgetModule</name>
    <message>
        <source>OEE</source>
        <translation>OEE</translation>
    </message>
</context>
<context>
    <name>ZVPermissionPage</name>
    <message>
        <source>设备权限</source>
        <translation>Machine rights</translation>
    </message>
</context>
<context>
    <name>ZVStatisticPage</name>
    <message>
        <source>设备统计面板</source>
        <translation>Machine statistics panel</translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation>Statistics panel</translation>
    </message>
</context>
<context>
    <name>ZVTimeEdit</name>
    <message>
        <source>HH:mm(例如12:00)</source>
        <translation>HH:mm (e.g. 12:00)</translation>
    </message>
</context>
<context>
    <name>ZVTimeWidget</name>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>confirm</translation>
    </message>
</context>
<context>
    <name>ZVWorkshopManage</name>
    <message>
        <source>车间管理看板</source>
        <translation>Workshop dashboard</translation>
    </message>
</context>
<context>
    <name>ZVloTShowModule</name>
    <message>
        <source>数据统计</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>群发文件</source>
        <translation>Send to machines</translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation>Remote view</translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation>Statistics panel</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>OEE</source>
        <translation>OEE</translation>
    </message>
    <message>
        <source>车间管理</source>
        <translation>Workshop</translation>
    </message>
    <message>
        <source>设备权限</source>
        <translation>Machine rights</translation>
    </message>
    <message>
        <source>获取更新</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>切换语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>userLoginDlg</name>
    <message>
        <source>Zorvan局域网客户端V%1</source>
        <translation>Zorvan LAN client V%1</translation>
    </message>
    <message>
        <source>服务器名称/地址:</source>
        <translation>Server name/address:</translation>
    </message>
    <message>
        <source>账号:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation>Log in automatically</translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>输入不能为空</source>
        <translation>Please fill in every field.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>登录到服务器 %1</source>
        <translation>Logging in to server %1</translation>
    </message>
</context>
</TS>