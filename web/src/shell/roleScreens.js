import PreviewDashboard from '../screens/accountant/PreviewDashboard.jsx';
import ClientPortal from '../screens/client/ClientPortal.jsx';
import SecretaryPanel from '../screens/secretary/SecretaryPanel.jsx';
import BulkIntakePanel from '../screens/shared/BulkIntakePanel.jsx';
import ClientsDocumentsPanel from '../screens/shared/ClientsDocumentsPanel.jsx';

// The screens of each role's dashboard. A screen still missing from this
// build is null: its tab is offered and shows nothing. Each entry names what
// its screen is given, taken from the signed-in user.
export const staffProps = (user) => ({ userId: user.id, firmId: user.firmId ?? null, firmName: user.firmName ?? null });
export const intakeProps = (user) => ({ ...staffProps(user), role: user.role });

// Roles with more than one screen get tabs; the first is selected on opening.
export const DASHBOARD_TABS = {
  accountant: [
    { key: 'preview', label: 'Preview dashboard', Screen: PreviewDashboard, props: staffProps },
    { key: 'intake', label: 'Bulk intake', Screen: BulkIntakePanel, props: intakeProps },
    { key: 'work', label: 'Clients & documents', Screen: ClientsDocumentsPanel, props: (user) => ({ ...staffProps(user), mode: 'accountant' }) },
  ],
  secretary: [
    { key: 'work', label: 'Filings & governance', Screen: SecretaryPanel, props: staffProps },
    { key: 'intake', label: 'Bulk intake', Screen: BulkIntakePanel, props: intakeProps },
  ],
};

// Roles with one screen and no tabs.
export const SINGLE_SCREENS = {
  auditor: { Screen: ClientsDocumentsPanel, props: (user) => ({ ...staffProps(user), mode: 'auditor' }) },
  client: {
    Screen: ClientPortal,
    props: (user) => ({ userId: user.id, firmId: user.firmId ?? null, displayName: user.displayName }),
  },
};

// The bulk intake at the foot of the admin console, over every firm.
export const ADMIN_INTAKE = { Screen: BulkIntakePanel, props: intakeProps };

// Roles that may open the working area from the header.
export const WORKSPACE_ROLES = ['admin', 'accountant', 'auditor'];
