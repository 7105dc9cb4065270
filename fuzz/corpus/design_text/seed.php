<?xml version="1.0"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "x">
<html xmlns="http://www.w3.org/1999/xhtml"><head><title><?php echo $t; ?></title></head>
<body><p class="<%= c %>">a b<br /></p><table><tr><td>x</td></tr></table><% end %></body></html>
