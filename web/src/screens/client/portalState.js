// What the client portal shows, changed only through this reducer so the
// rules on overlapping loads hold in one place:
// - every load and every e-mail save takes a ticket from a counter the screen
//   keeps (increasing); a load's answers apply only while its ticket is the
//   latest, so a slow older answer never replaces a newer one, nor an address
//   just saved;
// - a load sets the e-mail field to the stored address only while the field
//   holds no unsaved edit; a save takes the stored address again.

export const PORTAL_START = {
  latest: 0,
  lookedUp: false, // whether a load has said which client is linked
  client: null,
  dashboard: null,
  email: '',
  emailEdited: false,
};

const isLatest = (state, action) => action.ticket === state.latest;

export function portalReducer(state, action) {
  switch (action.type) {
    case 'loadStarted':
      return { ...state, latest: action.ticket };
    case 'clientFound': {
      if (!isLatest(state, action)) return state;
      if (!action.client) return { ...state, lookedUp: true, client: null, dashboard: null };
      const email = state.emailEdited ? state.email : (action.client.email ?? '');
      return { ...state, lookedUp: true, client: action.client, email };
    }
    case 'dashboardLoaded':
      return isLatest(state, action) ? { ...state, dashboard: action.dashboard } : state;
    case 'emailTyped':
      return { ...state, email: action.text, emailEdited: true };
    case 'emailSaved':
      return { ...state, latest: action.ticket, client: action.client, email: action.client.email ?? '', emailEdited: false };
    default:
      return state;
  }
}
