<%@ Language="VBScript" %>
<% Option Explicit
Dim title : title = "Orders" %>
<html>
<head>
<title><%= title %></title>
</head>
<body>
<h1>Orders for <%= Session("user") %></h1>
<p>Paragraph to edit.</p>
<table>
<tr><th>No.</th><th>Total</th></tr>
<% For i = 1 To 3 %>
<tr><td><%= i %></td><td><% Response.Write(total(i)) %></td></tr>
<% Next %>
</table>
<form action="<%= Request.ServerVariables("SCRIPT_NAME") %>" method="post">
<input type="text" name="q" value="<%= q %>">
</form>
</body>
</html>
